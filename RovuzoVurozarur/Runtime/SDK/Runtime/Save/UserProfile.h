#pragma once
// UserProfile: keeps the player record on the device (served as IUserProfile
// and UserProfile).
//
// Stored form, all texts in the preferences store:
//   "StorageData"     Base64 of the AES-GCM blob (AesGcmCipher.h) of the JSON
//                     document of every registered section, in registration
//                     order (Storage::StoragesToJson)
//   "StorageVersion"  the local version, enciphered decimal text; every
//                     change of a stored value raises it
//   "ServerVersion", "ContentHash", "NewContentHash"  kept for a cloud copy
//                     of the record, which the shell never makes
// The key is derived on every use from SDKConfiguration::ServerSecret
// (KeyFromSecret.h): a record written under one secret reads only under it.
//
// Schedule: once the storage is fully initialised, the record is saved every
// SaveToDiskInterval (60 s) of unscaled time, at the first per-frame check
// after a forced save, at every pause and at quit; before that, never (a
// forced save waits as a raised flag). A save is durable when it reports
// success: SaveToLocal answers true only once the preferences store has
// committed the record, and a save that failed is tried again on the next
// frame with the previous record still on disk. A save reads the server time
// through INetwork, so the network module must be installed.
//
// Unreadable record at load (wrong secret, altered or truncated data,
// malformed text, a value that does not fit its member), and equally a cloud
// copy that does not read: the reset path keeps the stored record, when there
// is one, under "StorageData.Unreadable" (".2", ".3", … once that is taken,
// KeptAside.h, so a second unreadable record never replaces the first kept
// copy of a player's progress), deletes the save's own keys
// (the five above and Storage's "RunOnce", so one-time actions run again on
// the fresh record), keeps every other part's keys (purchase journal, device
// id, login tokens, analytics queue), resets the sections when initialised and
// quits the application; the failure reaches the caller.
//
// Cloud copy: the profile keeps the bookkeeping for a cloud copy of the
// record that the shell itself never starts: the server version and the two
// content hashes, the record as an enciphered blob (RecordToBlob,
// LoadRecordFromBlob), and the conflict state that EventProfileReplaced ends
// (the profile subscribes to it on construction, for as long as it lives).
// These are private; the code that drives a cloud copy reaches them as the
// friend UserProfileCloudSave, which the shell declares but does not define.
//
// Threading: main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Tasks/CompletionSource.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IUserProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"

namespace DadodeZOZ::Core {
class EventProfileReplaced;
}

namespace DadodeZOZ::Save {

struct UserProfileCloudSave;

class UserProfile : public Core::IUserProfile {
public:
    UserProfile();
    ~UserProfile() override;
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    static constexpr std::string_view storageKey = "StorageData";
    static constexpr std::string_view localVersionKey = "StorageVersion";
    static constexpr std::string_view serverVersionKey = "ServerVersion";
    static constexpr std::string_view contentHashKey = "ContentHash";
    static constexpr std::string_view newContentHashKey = "NewContentHash";
    // Where the reset path keeps the first record it could not read.
    static constexpr std::string_view unreadableStorageKey = "StorageData.Unreadable";

    float SaveToDiskInterval() const override { return _saveToDiskInterval; }
    void SetSaveToDiskInterval(float seconds) override { _saveToDiskInterval = seconds; }
    void UpdateLocalVersion() override;
    void ForceSaveToDisk() override;
    void SaveToDiskNow() override;
    // Deletes the record and its meta values ("NewContentHash" stays), resets
    // every section and the versions; flushes nothing itself.
    void DeleteLocalProfile() override;

    // The meta values, read on first use. Setting a different version writes
    // it (unflushed); setting a hash to none deletes its key.
    std::int64_t LocalVersion();
    void SetLocalVersion(std::int64_t value);
    std::int64_t LocalServerVersion();
    void SetLocalServerVersion(std::int64_t value);
    std::optional<std::string> LocalContentHash();
    void SetLocalContentHash(std::optional<std::string> value);
    std::optional<std::string> SaveNewLocalContentHash();
    void SetSaveNewLocalContentHash(std::optional<std::string> value);

    // Loads the named sections from the stored record; nothing when there is
    // none. An unreadable record runs the reset path and rethrows.
    void LoadLocalProfile(const SectionNames& filterKeys);
    // Writes the record and commits the store. False when the storage is not
    // fully initialised (nothing written) or the store did not commit; a
    // failure before the write (an update task, no INetwork, the cipher)
    // propagates.
    bool SaveToLocal();
    // SaveToLocal without the commit: the record waits in the store's memory
    // for the next Prefs::Save of whoever commits it with other keys. A
    // one-time action's flag that waits for its record is staged with it
    // (Storage::RunOnce).
    bool WriteToLocal();
    // A save is wanted and has not succeeded yet: one forced or asked for
    // (also before the full initialisation), or one that failed.
    bool IsSavePending() const { return _needForceSaveToDisk; }
    // The per-frame check of the save schedule.
    void CheckUpdate();
    // Starts the schedule (per-frame check, pause and quit); once per profile.
    void OnStorageFullInitialized();

private:
    friend struct UserProfileCloudSave;

    // The record as the cloud copy carries it: the AES-GCM blob of the JSON
    // document (update tasks drained, common record refreshed), no Base64;
    // empty while the storage is not fully initialised.
    std::vector<std::uint8_t> RecordToBlob();
    // Populates every registered section from such a blob. A blob that does
    // not read ("存档损坏或被篡改: " + message) runs the reset path and
    // rethrows.
    void LoadRecordFromBlob(std::span<const std::uint8_t> blob);
    // EventProfileReplaced: the replaced record is in place, so the conflict
    // is over and whoever waits for its resolution goes on.
    void OnProfileReplaced(const Core::EventProfileReplaced& evt);

    void EnsureMetaLoaded();
    static std::int64_t LoadVersion(std::string_view key);
    static std::optional<std::string> LoadString(std::string_view key);
    static void SaveVersion(std::string_view key, std::int64_t value);
    static void SaveString(std::string_view key, const std::string& value);
    void OnApplicationPause(bool paused);
    void ClearAllLocalDataAndRestart();
    // The registered storage, or null.
    static std::shared_ptr<Storage> InstalledStorage();

    bool _metaLoaded = false;
    std::int64_t _localVersion = 0;
    std::int64_t _serverVersion = 0;
    std::optional<std::string> _localContentHash;
    std::optional<std::string> _saveNewLocalContentHash;
    bool _waitingForConflictResolution = false;
    bool _uploadDisabledDueToSyncFailure = false;
    std::optional<Engine::CompletionSource<>> _conflictResolutionTcs;
    float _elapseTimeSinceLastSaveStorageToDisk = 0.0f;
    bool _needForceSaveToDisk = false;
    bool _saveLifecycleRegistered = false;
    std::uint64_t _lifecycleGeneration = 0;  // the module system's, when the listeners went in
    float _saveToDiskInterval = 60.0f;
    Core::EventBus::ListenerPtr _profileReplacedListener;
};

}  // namespace DadodeZOZ::Save
