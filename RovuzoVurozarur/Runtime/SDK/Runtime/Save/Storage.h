#pragma once
// Storage: the registry of the player record's sections and the SDK service
// IStorage through which every other part reaches them.
//
// A section is registered under its short class name ("StorageCommon"),
// which is also its key in the stored record; the first section of a name
// wins and later ones are ignored. Registration order is the order in which
// sections are loaded, serialised and reset. The storage module registers the
// common record at the game-launch step; the game logic registers its own
// sections and completes the initialisation with the full flag, from which
// point the user profile saves (UserProfile.h) and no further section is
// accepted ("Error Init Storage !!!").
//
// One-time actions: RunOnce runs its action once per installation, under the
// preference flag "RunOnce". Before the full initialisation the flag is
// committed on its own before RunOnce answers true, so a process killed after
// that answer never runs the action again. Once fully initialised, the flag
// is committed in the same commit as the record that holds the action's
// changes (the profile saves at once): a kill before that commit leaves
// neither, so the action runs again on the next start, and a kill after it
// leaves both. When that save fails, the flag is not staged alone: it waits
// for the next save of the record (forced at once), and RunOnce answers
// false meanwhile. Wiping the save (its reset path) clears the flag, so the
// action runs again on the fresh record.
//
// Update tasks: AddStorageUpdateTask queues work from any thread; the queue
// is drained before every serialisation. Each task is taken from the queue
// under the lock and run outside it, so a task may wait for a thread that is
// adding one. A task that throws ends the drain and fails that save (tasks
// behind it stay queued); tasks queued by a running task run in the same
// drain.
//
// Threading: main thread, except AddStorageUpdateTask.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"

namespace DadodeZOZ::Save {

class UserProfile;
using SectionNames = std::set<std::string, std::less<>>;

class Storage : public IStorage {
public:
    static constexpr std::string_view runOnceKey = "RunOnce";

    // A public setting that nothing in the shell reads.
    std::uint64_t NonCoreWaitingInterval = 3600;

    void InitializeStorage(const StorageSections& storages, bool isFullInitialized) override;
    bool RunOnce(const std::function<void()>& cb) override;
    void AddStorageUpdateTask(std::function<void()> updateTask) override;

    // True once the full initialisation has happened; never false again.
    bool IsInitialized() const { return _isInitialized; }

    // Populates the registered sections the JSON document names (only those
    // in `filterKeys` when given), in registration order; then, once
    // initialised, refreshes the common record. Malformed text or a value
    // that does not fit its member throws.
    void FromJson(std::string_view jsonData, const SectionNames* filterKeys);
    // The JSON document of every section, after the refresh of the common
    // record (when `updateCommon`) and the drain of the update tasks.
    std::string StoragesToJson(bool updateCommon);

    // Resets every section (StorageHelper::Clear), in registration order.
    void Clear();
    // Copies the device facts into the common record (StorageCommon.h);
    // nothing when no common record is registered.
    void UpdateStorageCommon();

    // The registered sections in registration order.
    std::vector<std::shared_ptr<StorageBase>> Sections() const;

    // Stages the one-time flag that waits for its record; called by the
    // profile right after it staged the record. Nothing when none waits.
    void StageRunOnceFlag();

protected:
    std::shared_ptr<StorageBase> GetSection(const Engine::Type& type) override;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<StorageBase> section;
    };

    std::shared_ptr<StorageBase> FindByName(std::string_view name) const;
    void ProcessUpdateTask();
    // The next queued task, or an empty one when the queue is empty.
    bool TakeUpdateTask(std::function<void()>& task);

    // The installed profile, resolved on first use (SDKException when none).
    UserProfile& Profile();

    std::shared_ptr<UserProfile> _userProfile;
    bool _hasStorageMap = false;
    std::vector<Entry> _storageMap;
    std::unordered_map<const Engine::Type*, std::string> _typeToName;
    std::mutex _updateLock;
    std::deque<std::function<void()>> _storageUpdateTask;
    bool _isInitialized = false;
    bool _runOnceFlagAwaitsRecord = false;
};

}  // namespace DadodeZOZ::Save
