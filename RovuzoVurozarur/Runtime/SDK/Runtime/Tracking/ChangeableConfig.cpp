/*
 * Fetches remote configuration through the analytics SDK and serves values from it, along with a
 * group id that can also be set locally and a table of settings by country and platform. A fetch
 * goes through FetchComplete, the activation and OnFetchSuccess before it completes the future
 * handed out at the start. The group id and the two fetch flags share _stateLock; the table has
 * its own lock with time limits, so a reader that waits too long gets defaults.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/ChangeableConfig.h"

#include <exception>
#include <sstream>

#include "Engine/Core/Ascii.h"
#include "Engine/Core/Type.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

namespace DadodeZOZ::Tracking {

ENGINE_REGISTER_INTERFACE(IChangeableConfig, Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(ChangeableConfig, IChangeableConfig);

namespace {

namespace Log = RovuzoVurozarur::Log;

#ifdef NDEBUG
constexpr bool DebugBuild = false;
#else
constexpr bool DebugBuild = true;
#endif

// Gives an empty string when the storage, its common part or the country is missing. Upper-casing
// makes the lookup independent of how the country was saved.
std::string StoredCountry() {
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (!sdk.CanResolve<Save::IStorage>()) return "";
    std::shared_ptr<Save::StorageCommon> common = sdk.Resolve<Save::IStorage>()->Get<Save::StorageCommon>();
    if (!common || !common->Country()) return "";
    return Engine::Ascii::Upper(*common->Country());
}

}  // namespace

ChangeableConfig::ChangeableConfig(Vendors::AnalyticsFamily::FamilySdk& sdk) : _sdk(sdk) {}

ChangeableConfig& ChangeableConfig::Instance() {
    static std::mutex syslock;
    static ChangeableConfig* instance = nullptr;  // leaked: process-wide state
    // Held over the test and the creation, so that concurrent first calls end up with the same
    // instance.
    std::lock_guard guard(syslock);
    if (!instance) instance = new ChangeableConfig(Vendors::AnalyticsFamily::FamilySdk::Shared());
    return *instance;
}

std::chrono::seconds ChangeableConfig::CacheExpiration(bool debugBuild, bool fetchImmediately) {
    if (debugBuild || fetchImmediately) return std::chrono::seconds{0};
    return std::chrono::hours{12};
}

std::shared_future<void> ChangeableConfig::FetchDataAsync(bool fetchImmediately) {
    // A std::promise cannot be copied; sharing it by pointer lets both callbacks hold it after
    // this method has returned.
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = done->get_future().share();
    _sdk.FetchAsync(CacheExpiration(DebugBuild, fetchImmediately), [this, done] { FetchComplete(done); });
    return future;
}

// The values are read only once the activation completed: reading before it
// would see the previous fetch's values.
void ChangeableConfig::FetchComplete(std::shared_ptr<std::promise<void>> done) {
    if (_sdk.LastFetchStatus() != Vendors::AnalyticsFamily::FetchStatus::Success) {
        // A failed fetch completes the future without an exception, so waiting on it tells that
        // the fetch ended, not that it succeeded.
        done->set_value();
        return;
    }
    _sdk.ActivateAsync([this, done](bool) {
        {
            // The flags are set before OnFetchSuccess, because GetGroups answers with the default
            // group until _configDataFetched is true. The block releases the lock first, since
            // OnFetchSuccess takes it again.
            std::lock_guard guard(_stateLock);
            m_hasNewRemoteData = true;
            _configDataFetched = true;
        }
        // An exception, such as one from parsing the table, reaches whoever waits on the future
        // and does not escape into the SDK's callback.
        try {
            OnFetchSuccess();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
}

void ChangeableConfig::OnFetchSuccess() {
    // GetGroups locks _stateLock itself, so it is called before the lock is taken here. A group
    // that is already set comes back unchanged, so a fetch does not replace it.
    const std::string groups = GetGroups();
    {
        std::lock_guard guard(_stateLock);
        m_groupId = groups;
    }
    if (_sdk.GetBool(REMOTE_CONFIG_PREDICT_KEY_FOR_MARKETING)) _sdk.LogEvent("prediction_payer");
    const std::string text = _sdk.GetString(REMOTE_CONFIG_RUVUDI_CONFIGS);
    if (text.empty()) return;
    RuvudiAc25Table parsed = ParseRuvudiAc25Table(text);  // throws before the table is touched
    // Parsing is done by now, so the lock covers only the merge. If it is not obtained in time,
    // the parsed table is dropped and the earlier one stays in use.
    std::unique_lock lock(ruvudiConfigsLock, _writeLockTimeout);
    if (!lock.owns_lock()) {
        Log::Error("ruvudi config lock failed ");
        return;
    }
    // Merges by country: a country in the new text has its platforms replaced as a whole, and one
    // that is absent keeps its earlier entry.
    for (auto& [country, platforms] : parsed) ruvudiAC25Configs[country] = std::move(platforms);
}

// A group already held wins, then the default until a fetch was activated, then the remote value.
// The SDK is asked after the lock is released.
std::string ChangeableConfig::GetGroups() {
    {
        std::lock_guard guard(_stateLock);
        if (!m_groupId.empty()) return m_groupId;
        if (!_configDataFetched) return DEFAULT_GROUP;
    }
    return _sdk.GetString(KEY_GROUP);
}

void ChangeableConfig::SetGroupId(const std::string& groupId) {
    // An empty id resets to the default group and removes the saved one; the list of all groups is
    // left alone.
    if (groupId.empty()) {
        Engine::Prefs::DeleteKey(KEY_GROUP);
        Engine::Prefs::Save();
        std::lock_guard guard(_stateLock);
        m_groupId = DEFAULT_GROUP;
        return;
    }
    {
        std::lock_guard guard(_stateLock);
        m_groupId = groupId;
    }
    Engine::Prefs::SetString(KEY_GROUP, groupId);
    Engine::Prefs::Save();
    AddToGroupsAll(groupId);
}

// Membership is of whole entries: "ab" does not hold "a".
void ChangeableConfig::AddToGroupsAll(const std::string& groupId) {
    try {
        const std::string all = Engine::Prefs::GetString(KEY_GROUPAll);
        std::istringstream entries(all);
        for (std::string entry; std::getline(entries, entry, ',');)
            if (entry == groupId) return;
        // With "a,b" saved, adding "c" gives "a,b,c", while adding "b" has already returned above.
        Engine::Prefs::SetString(KEY_GROUPAll, all.empty() ? groupId : all + "," + groupId);
        Engine::Prefs::Save();
    } catch (const std::exception& error) {
        Log::Error(error.what());
    }
}

std::string ChangeableConfig::GetGroupsAll() const { return Engine::Prefs::GetString(KEY_GROUPAll); }

bool ChangeableConfig::HasNewRemoteData() const {
    std::lock_guard guard(_stateLock);
    return m_hasNewRemoteData;
}

void ChangeableConfig::SetHasNewRemoteData(bool value) {
    std::lock_guard guard(_stateLock);
    m_hasNewRemoteData = value;
}

// Stores nothing despite its name: it returns the remote value for the key, or the given value
// when the remote one is empty. An empty key or value gives nullopt.
std::optional<std::string> ChangeableConfig::AddChangeableConfig(const std::string& key, const std::string& value) {
    if (key.empty() || value.empty()) return std::nullopt;
    std::string remote = _sdk.GetString(key);
    return remote.empty() ? value : remote;
}

RuvudiAc25Config ChangeableConfig::GetRuvudiAc25Config() {
    std::shared_lock lock(ruvudiConfigsLock, _readLockTimeout);
    if (!lock.owns_lock()) return RuvudiAc25Config::Default();
    std::string key = StoredCountry();
    // A country that is unknown or not in the table falls back to "OTHERS"; if that entry or its
    // "android" part is missing too, the built-in default is returned.
    if (key.empty() || !ruvudiAC25Configs.contains(key)) key = "OTHERS";
    auto entry = ruvudiAC25Configs.find(key);
    if (entry == ruvudiAC25Configs.end()) return RuvudiAc25Config::Default();
    // Uses find because operator[] would insert a missing platform, and under a shared lock the
    // table must not change.
    auto android = entry->second.find("android");
    return android == entry->second.end() ? RuvudiAc25Config::Default() : android->second;
}

}  // namespace DadodeZOZ::Tracking
