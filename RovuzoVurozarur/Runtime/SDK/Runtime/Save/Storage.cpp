/*
 * Keeps the record's sections in one list and converts them to and from a single JSON object, with
 * one member per section under its class name. Registration comes first, in one or more calls, and
 * the full one ends it. Reading fills the sections from members of the same name; writing first
 * drains a queue of deferred tasks, the state that a lock guards. A run-once flag is kept beside
 * the record and, after full initialisation, waits to be stored with it.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Json/JsonWriter.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageHelper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"

ENGINE_REGISTER_INTERFACE(DadodeZOZ::Save::IStorage, DadodeZOZ::Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(DadodeZOZ::Save::Storage, DadodeZOZ::Save::IStorage);

namespace DadodeZOZ::Save {

namespace Log = RovuzoVurozarur::Log;
namespace Prefs = RovuzoVurozarur::Utility::Prefs;

void IStorage::ThrowWrongType(const Engine::Type& wanted, const StorageBase& found) {
    throw Engine::InvalidOperationException("The storage section " + wanted.Name() + " is a " +
                                            Engine::TypeOfObject(found).FullName() + ", not a " + wanted.FullName());
}

// Partial calls may come one after another, each adding sections; once a full call has been made,
// a further one is logged and ignored. Null entries and names already registered are skipped, so
// the first section under a name stays.
void Storage::InitializeStorage(const StorageSections& storages, bool isFullInitialized) {
    if (_isInitialized) {
        Log::Error("Error Init Storage !!!");
        return;
    }
    _hasStorageMap = true;
    SectionNames added;
    for (const std::shared_ptr<StorageBase>& storage : storages) {
        if (!storage) continue;
        std::string name = Engine::TypeOfObject(*storage).Name();
        if (FindByName(name)) continue;
        added.insert(name);
        _storageMap.push_back({std::move(name), storage});
    }
    // Raised before the load, so code reached from there already sees the storage as initialised;
    // FromJson depends on this to refresh the common section.
    _isInitialized = isFullInitialized;
    // Passing just the names added now keeps sections of an earlier partial call out of the load,
    // along with any changes made to them since.
    if (!added.empty()) Profile().LoadLocalProfile(added);
    if (_isInitialized) {
        Profile().OnStorageFullInitialized();
        UpdateStorageCommon();
        Core::EventBus::Dispatch(Core::EventStorageFullInitialized());
    }
}

UserProfile& Storage::Profile() {
    if (!_userProfile) _userProfile = Core::Singleton<Core::SDK>::Instance().Resolve<UserProfile>();
    return *_userProfile;
}

// The name is cached by the address of the type, but the section is looked up on each call, so one
// registered after a miss is found later.
std::shared_ptr<StorageBase> Storage::GetSection(const Engine::Type& type) {
    auto cached = _typeToName.find(&type);
    if (cached == _typeToName.end()) cached = _typeToName.emplace(&type, type.Name()).first;
    if (!_hasStorageMap) return nullptr;
    return FindByName(cached->second);
}

std::shared_ptr<StorageBase> Storage::FindByName(std::string_view name) const {
    for (const Entry& entry : _storageMap)
        if (entry.name == name) return entry.section;
    return nullptr;
}

std::vector<std::shared_ptr<StorageBase>> Storage::Sections() const {
    std::vector<std::shared_ptr<StorageBase>> sections;
    sections.reserve(_storageMap.size());
    for (const Entry& entry : _storageMap) sections.push_back(entry.section);
    return sections;
}

bool Storage::RunOnce(const std::function<void()>& cb) {
    const std::string key(runOnceKey);
    if (_runOnceFlagAwaitsRecord || Prefs::HasKey(key)) return false;
    // If cb throws, neither the key nor the pending mark is set yet, and the next call runs it
    // again.
    cb();
    if (!_isInitialized) {
        // No record is saved before the full initialisation: the flag goes
        // alone, committed before the answer, so a kill after it never runs
        // cb again.
        Prefs::SetString(key, "True", false);
        if (!Prefs::Save()) Log::Error("[Storage] RunOnce could not commit its flag; the action may run again");
        return true;
    }
    // The flag waits for the record that holds cb's changes and is staged
    // with it (StageRunOnceFlag), so both reach the disk in one commit, or
    // neither does: never the flag without the changes.
    _runOnceFlagAwaitsRecord = true;
    try {
        if (!Profile().SaveToLocal()) {
            Log::Error("[Storage] RunOnce save failed: the preferences store did not commit the record");
            Profile().ForceSaveToDisk();
        }
    } catch (const std::exception& e) {
        // Nothing is staged; the flag and the changes go with the next save.
        Log::Error("[Storage] RunOnce save failed: " + RovuzoVurozarur::Utility::Text::ToText(e));
        Profile().ForceSaveToDisk();
    }
    // By now cb has run, so the answer is true even when the save failed; the pending mark or the
    // staged key turns later calls away.
    return true;
}

// Does nothing unless a flag is pending. The key is set before the mark is dropped, so one of the
// two is there for RunOnce to find.
void Storage::StageRunOnceFlag() {
    if (!_runOnceFlagAwaitsRecord) return;
    Prefs::SetString(std::string(runOnceKey), "True", false);
    _runOnceFlagAwaitsRecord = false;
}

void Storage::AddStorageUpdateTask(std::function<void()> updateTask) {
    std::lock_guard lock(_updateLock);
    _storageUpdateTask.push_back(std::move(updateTask));
}

// The lock covers just the removal. The task runs after it is released, so it can queue further
// work without deadlocking.
bool Storage::TakeUpdateTask(std::function<void()>& task) {
    std::lock_guard lock(_updateLock);
    if (_storageUpdateTask.empty()) return false;
    task = std::move(_storageUpdateTask.front());
    _storageUpdateTask.pop_front();
    return true;
}

void Storage::ProcessUpdateTask() {
    std::function<void()> task;
    // Tasks queued by a running task are taken in the same drain, so a task must not requeue
    // itself unconditionally. When one throws, it is already off the queue, while those behind it
    // stay for the next serialisation.
    for (int position = 1; TakeUpdateTask(task); ++position) {
        if (!task) continue;
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error("[Storage] ProcessUpdateTask action={0} error: {1}", position,
                       RovuzoVurozarur::Utility::Text::ToText(e));
            throw;
        } catch (...) {
            Log::Error("[Storage] ProcessUpdateTask action={0} error: {1}", position, std::string("unknown exception"));
            throw;
        }
    }
}

// A section without a member in the document keeps its present values, and so does one outside the
// filter; a null filter admits them all. Malformed data in one section ends the loop, but sections
// read before it keep their new values.
void Storage::FromJson(std::string_view jsonData, const SectionNames* filterKeys) {
    const nlohmann::json document = nlohmann::json::parse(jsonData);
    if (!document.is_object()) throw Engine::FormatException("the save record is not a JSON object");
    for (const Entry& entry : _storageMap) {
        if (filterKeys && !filterKeys->contains(entry.name)) continue;
        const auto member = document.find(entry.name);
        if (member == document.end()) continue;
        try {
            entry.section->ReadJson(*member);
        } catch (const Engine::FormatException& e) {
            // Puts the section name in front, because the inner error does not say which section
            // was being read.
            throw Engine::FormatException(entry.name + ": " + e.what());
        }
    }
    // A loaded record describes the device and build that saved it, so those facts are brought up
    // to date here.
    if (_isInitialized) UpdateStorageCommon();
}

std::string Storage::StoragesToJson(bool updateCommon) {
    if (updateCommon) UpdateStorageCommon();
    // Has to run before the first section is written, or the tasks' changes would miss this
    // record. An exception from a task leaves here with no text produced.
    ProcessUpdateTask();
    std::string json;
    json.reserve(1024);
    JsonWriter writer(json);
    writer.BeginObject();
    for (const Entry& entry : _storageMap) {
        writer.Key(entry.name);
        entry.section->WriteJson(writer);
    }
    writer.EndObject();
    return json;
}

void Storage::Clear() {
    // The sections are reset in place and stay registered, so pointers handed out earlier remain
    // good.
    for (const Entry& entry : _storageMap) StorageHelper::Clear(*entry.section);
}

// Values are compared before they are set, because a changed value raises the profile's local
// version and an unchanged one should not.
void Storage::UpdateStorageCommon() {
    const std::shared_ptr<StorageCommon> common = Get<StorageCommon>();
    if (!common) return;
    const Core::Environment& env = Core::SDK::Env();
    if (common->Platform() != env.Platform()) common->SetPlatform(Core::SDKUtil::Device::GetPlatform());
    const std::string memory = std::to_string(env.SystemMemorySize());
    if (common->DeviceMemory() != memory) common->SetDeviceMemory(memory);
    if (common->NativeVersion() != env.AppVersionCode()) common->SetNativeVersion(env.AppVersionCode());
    const NullableText& firebase = common->FirebaseInstanceId();
    // A stored id does not give way to an empty one: with "a" stored, an empty environment id
    // leaves "a", while "b" replaces it.
    if (!firebase || firebase->empty() || (!env.FirebaseInstanceId().empty() && *firebase != env.FirebaseInstanceId()))
        common->SetFirebaseInstanceId(env.FirebaseInstanceId());
    const NullableText& deviceId = common->DeviceId();
    // Filled only while empty, unlike the fields around it: the first id stays with the record
    // even if the environment later reports another.
    if (!deviceId || deviceId->empty()) common->SetDeviceId(env.DeviceId());
    if (common->DeviceType() != env.DeviceType()) common->SetDeviceType(env.DeviceType());
    if (common->DeviceModel() != env.DeviceModel()) common->SetDeviceModel(env.DeviceModel());
}

}  // namespace DadodeZOZ::Save
