#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"

#include <charconv>
#include <exception>

#include "Engine/App/Application.h"
#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/KeptAside.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/ProfileQuitListener.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

ENGINE_REGISTER_INTERFACE(DadodeZOZ::Core::IUserProfile, DadodeZOZ::Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(DadodeZOZ::Save::UserProfile, DadodeZOZ::Core::IUserProfile);

namespace DadodeZOZ::Save {

namespace Log = RovuzoVurozarur::Log;
namespace Prefs = RovuzoVurozarur::Utility::Prefs;
using RovuzoVurozarur::Utility::Text::ToText;

namespace {

std::string Key(std::string_view key) { return std::string(key); }

std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

UserProfile::UserProfile()
    : _profileReplacedListener(Core::EventBus::Subscribe<Core::EventProfileReplaced>(
          [this](const Core::EventProfileReplaced& evt) { OnProfileReplaced(evt); })) {}

// The installed profile lives as long as the process; only a profile that a
// test drops ends its subscription.
UserProfile::~UserProfile() {
    Core::EventBus::Unsubscribe(_profileReplacedListener);
    // A profile dropped while its module system still runs (an SDK reset)
    // must not be called back; after a shut-down the driver is gone already.
    if (_saveLifecycleRegistered && RovuzoVurozarur::ModuleSystem::Generation() == _lifecycleGeneration) {
        RovuzoVurozarur::Utility::Loop::RemoveUpdateListener(
            RovuzoVurozarur::Utility::Loop::Listener(this, &UserProfile::CheckUpdate));
        RovuzoVurozarur::Utility::Loop::RemoveOnApplicationPauseListener(
            RovuzoVurozarur::Utility::Loop::PauseListener(this, &UserProfile::OnApplicationPause));
    }
}

std::shared_ptr<Storage> UserProfile::InstalledStorage() {
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    return sdk.CanResolve<Storage>() ? sdk.Resolve<Storage>() : nullptr;
}

// ---- meta values ----

void UserProfile::EnsureMetaLoaded() {
    if (_metaLoaded) return;
    _localVersion = LoadVersion(localVersionKey);
    _serverVersion = LoadVersion(serverVersionKey);
    _localContentHash = LoadString(contentHashKey);
    _saveNewLocalContentHash = LoadString(newContentHashKey);
    _metaLoaded = true;
}

std::int64_t UserProfile::LoadVersion(std::string_view key) {
    if (!Prefs::HasKey(Key(key))) return 0;
    try {
        const std::string text = DecipherText(Prefs::GetString(Key(key)));
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc{} && end == text.data() + text.size() ? value : 0;
    } catch (const std::exception& e) {
        Log::Error("Failed to decrypt version for " + Key(key) + ": " + e.what());
        return 0;
    }
}

std::optional<std::string> UserProfile::LoadString(std::string_view key) {
    if (!Prefs::HasKey(Key(key))) return std::nullopt;
    try {
        return DecipherText(Prefs::GetString(Key(key)));
    } catch (const std::exception& e) {
        Log::Error("Failed to decrypt string for " + Key(key) + ": " + e.what());
        return std::nullopt;
    }
}

void UserProfile::SaveVersion(std::string_view key, std::int64_t value) {
    try {
        Prefs::SetString(Key(key), EncipherText(std::to_string(value)), false);
    } catch (const std::exception& e) {
        Log::Error("Failed to encrypt version for " + Key(key) + ": " + e.what());
    }
}

void UserProfile::SaveString(std::string_view key, const std::string& value) {
    try {
        Prefs::SetString(Key(key), EncipherText(value), false);
    } catch (const std::exception& e) {
        Log::Error("Failed to encrypt string for " + Key(key) + ": " + e.what());
    }
}

std::int64_t UserProfile::LocalVersion() {
    EnsureMetaLoaded();
    return _localVersion;
}

void UserProfile::SetLocalVersion(std::int64_t value) {
    EnsureMetaLoaded();
    if (_localVersion == value) return;
    _localVersion = value;
    SaveVersion(localVersionKey, value);
}

std::int64_t UserProfile::LocalServerVersion() {
    EnsureMetaLoaded();
    return _serverVersion;
}

void UserProfile::SetLocalServerVersion(std::int64_t value) {
    EnsureMetaLoaded();
    if (_serverVersion == value) return;
    _serverVersion = value;
    SaveVersion(serverVersionKey, value);
}

std::optional<std::string> UserProfile::LocalContentHash() {
    EnsureMetaLoaded();
    return _localContentHash;
}

void UserProfile::SetLocalContentHash(std::optional<std::string> value) {
    EnsureMetaLoaded();
    if (_localContentHash == value) return;
    _localContentHash = std::move(value);
    if (_localContentHash)
        SaveString(contentHashKey, *_localContentHash);
    else
        Prefs::DeleteKey(Key(contentHashKey));
}

std::optional<std::string> UserProfile::SaveNewLocalContentHash() {
    EnsureMetaLoaded();
    return _saveNewLocalContentHash;
}

void UserProfile::SetSaveNewLocalContentHash(std::optional<std::string> value) {
    EnsureMetaLoaded();
    if (_saveNewLocalContentHash == value) return;
    _saveNewLocalContentHash = std::move(value);
    if (_saveNewLocalContentHash)
        SaveString(newContentHashKey, *_saveNewLocalContentHash);
    else
        Prefs::DeleteKey(Key(newContentHashKey));
}

void UserProfile::UpdateLocalVersion() { SetLocalVersion(LocalVersion() + 1); }

// ---- load ----

void UserProfile::LoadLocalProfile(const SectionNames& filterKeys) {
    EnsureMetaLoaded();
    if (!Prefs::HasKey(Key(storageKey))) return;
    try {
        const std::shared_ptr<Storage> storage = InstalledStorage();
        if (!storage) throw Engine::InvalidOperationException("No storage is installed to load the record into");
        storage->FromJson(DecipherText(Prefs::GetString(Key(storageKey))), &filterKeys);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        Log::Error("LoadLocalProfile decrypt failed: " + MessageOf(failure));
        ClearAllLocalDataAndRestart();
        std::rethrow_exception(failure);
    }
}

// ---- cloud copy ----

std::vector<std::uint8_t> UserProfile::RecordToBlob() {
    const std::shared_ptr<Storage> storage = InstalledStorage();
    if (!storage || !storage->IsInitialized()) return {};
    const std::string json = storage->StoragesToJson(true);
    return AesGcmCipher::Encrypt(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), SaveKey());
}

void UserProfile::LoadRecordFromBlob(std::span<const std::uint8_t> blob) {
    try {
        const std::shared_ptr<Storage> storage = InstalledStorage();
        if (!storage) throw Engine::InvalidOperationException("No storage is installed to load the record into");
        const std::vector<std::uint8_t> plain = AesGcmCipher::Decrypt(blob, SaveKey());
        storage->FromJson(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), nullptr);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        Log::Error("存档损坏或被篡改: " + MessageOf(failure));
        ClearAllLocalDataAndRestart();
        std::rethrow_exception(failure);
    }
}

void UserProfile::OnProfileReplaced(const Core::EventProfileReplaced&) {
    _waitingForConflictResolution = false;
    // A second event finds it completed already.
    if (_conflictResolutionTcs) _conflictResolutionTcs->TrySetResult();
}

// ---- reset ----

void UserProfile::ClearAllLocalDataAndRestart() {
    try {
        Log::Error("检测到存档错误，正在清除所有本地存档并重新启动...");
        // The unreadable record is kept aside, and only the save's own keys
        // go: the other parts' data (purchase journal, device id, login
        // tokens, analytics queue) does not depend on this record.
        // With no record stored (a cloud copy that did not read before the
        // first save), an earlier backup stays.
        if (Prefs::HasKey(Key(storageKey))) KeepAside(storageKey, Prefs::GetString(Key(storageKey)));
        for (std::string_view key :
             {storageKey, localVersionKey, serverVersionKey, contentHashKey, newContentHashKey, Storage::runOnceKey})
            Prefs::DeleteKey(Key(key));
        if (!Prefs::Save()) Log::Error("清除存档并重启时发生错误: the preferences store did not commit the reset");
        _localContentHash.reset();
        _saveNewLocalContentHash.reset();
        const std::shared_ptr<Storage> storage = InstalledStorage();
        if (storage && storage->IsInitialized()) storage->Clear();
        SetLocalVersion(0);
        SetLocalServerVersion(0);
    } catch (const std::exception& e) {
        Log::Error(std::string("清除存档并重启时发生错误: ") + e.what());
    }
    Engine::Application::Quit();
}

void UserProfile::DeleteLocalProfile() {
    EnsureMetaLoaded();
    for (std::string_view key : {storageKey, localVersionKey, serverVersionKey, contentHashKey})
        Prefs::DeleteKey(Key(key));
    if (const std::shared_ptr<Storage> storage = InstalledStorage()) storage->Clear();
    // Through the setters: the reset of the sections raised the version and
    // wrote it again, so the stored version must follow the zero as well.
    SetLocalVersion(0);
    SetLocalServerVersion(0);
    SetLocalContentHash(std::nullopt);
}

// ---- save ----

bool UserProfile::SaveToLocal() { return WriteToLocal() && Prefs::Save(); }

bool UserProfile::WriteToLocal() {
    const std::shared_ptr<Storage> storage = InstalledStorage();
    if (!storage || !storage->IsInitialized()) return false;
    if (const std::shared_ptr<StorageCommon> common = storage->Get<StorageCommon>()) {
        const std::int64_t now = Core::Singleton<Core::SDK>::Instance().Resolve<Network::INetwork>()->GetServerTime();
        common->SetUpdatedAt(static_cast<std::uint64_t>(now));
    }
    Prefs::SetString(Key(storageKey), EncipherText(storage->StoragesToJson(true)), false);
    storage->StageRunOnceFlag();
    return true;
}

void UserProfile::ForceSaveToDisk() { _needForceSaveToDisk = true; }

void UserProfile::SaveToDiskNow() {
    _needForceSaveToDisk = true;
    const std::shared_ptr<Storage> storage = InstalledStorage();
    if (!storage || !storage->IsInitialized()) return;
    try {
        if (SaveToLocal()) {
            _needForceSaveToDisk = false;
            _elapseTimeSinceLastSaveStorageToDisk = 0.0f;
        } else {
            Log::Error("[UserProfile] Immediate save failed: {0}",
                       std::string("the preferences store did not commit the record"));
        }
    } catch (const std::exception& e) {
        Log::Error("[UserProfile] Immediate save failed: {0}", ToText(e));
    } catch (...) {
        Log::Error("[UserProfile] Immediate save failed: {0}", std::string("unknown exception"));
    }
}

void UserProfile::CheckUpdate() {
    const std::shared_ptr<Storage> storage = InstalledStorage();
    if (!storage || !storage->IsInitialized()) return;
    _elapseTimeSinceLastSaveStorageToDisk += Engine::Time::UnscaledDeltaTime();
    if (_needForceSaveToDisk || _elapseTimeSinceLastSaveStorageToDisk >= _saveToDiskInterval) SaveToDiskNow();
}

void UserProfile::OnApplicationPause(bool paused) {
    if (paused) SaveToDiskNow();
}

void UserProfile::OnStorageFullInitialized() {
    if (_saveLifecycleRegistered) return;
    _saveLifecycleRegistered = true;
    _lifecycleGeneration = RovuzoVurozarur::ModuleSystem::Generation();
    // The app's profile lives as long as the process (the registry never
    // drops a service); the destructor unregisters a profile a reset drops.
    RovuzoVurozarur::Utility::Loop::AddUpdateListener(
        RovuzoVurozarur::Utility::Loop::Listener(this, &UserProfile::CheckUpdate));
    RovuzoVurozarur::Utility::Loop::AddOnApplicationPauseListener(
        RovuzoVurozarur::Utility::Loop::PauseListener(this, &UserProfile::OnApplicationPause));
    ProfileQuitListener::Attach();
}

}  // namespace DadodeZOZ::Save
