#pragma once
// ChangeableConfig: the remote configuration of the analytics family, with
// the player's A/B group ids and the per-country threshold table.
//
// A fetch that succeeds is activated, and only then read: the group id, the
// payer prediction (logged as "prediction_payer") and the threshold table
// come from the values just fetched. The table text is parsed whole before
// it is merged (each country key in it replaces that key's entry), so a bad
// text leaves the table as it was.
//
// The group id is also kept in the preferences: "group" the current one,
// "groupAll" every id the player has had, joined by ",".
//
// Threading: the fetch completes on the SDK's worker thread. The group id
// and the fetch flags are guarded by a mutex; the table by a reader-writer
// lock taken for at most 1000 ms to write (else the write is dropped with an
// error line) and 100 ms to read (else the default thresholds answer).
// SetGroupId belongs to the main thread (the preferences store is the
// main thread's).
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IChangeableConfig.h"
#include "Vendors/AnalyticsFamily/FamilySdk.h"

namespace DadodeZOZ::Tracking {

class ChangeableConfig : public IChangeableConfig {
public:
    static constexpr const char* KEY_GROUP = "group";
    static constexpr const char* KEY_GROUPAll = "groupAll";
    static constexpr const char* DEFAULT_GROUP = "";
    static constexpr const char* REMOTE_CONFIG_PREDICT_KEY = "purchase_probability_most_likely";
    static constexpr const char* REMOTE_CONFIG_PREDICT_KEY_FOR_MARKETING = "marketing_purchase_probability_most_likely";
    static constexpr const char* REMOTE_CONFIG_RUVUDI_CONFIGS = "ruvudi_configs";
    static constexpr std::chrono::milliseconds WriteLockTimeout{1000};
    static constexpr std::chrono::milliseconds ReadLockTimeout{100};

    explicit ChangeableConfig(Vendors::AnalyticsFamily::FamilySdk& sdk);

    // A process-wide instance over the shared SDK, made on first use. It is
    // not the one the tracking module registers.
    static ChangeableConfig& Instance();

    std::optional<std::string> AddChangeableConfig(const std::string& key, const std::string& value) override;
    std::string GetGroups() override;
    void SetGroupId(const std::string& groupId) override;
    RuvudiAc25Config GetRuvudiAc25Config() override;
    std::shared_future<void> FetchDataAsync(bool fetchImmediately) override;

    // The stored "groupAll" text.
    std::string GetGroupsAll() const;
    bool HasNewRemoteData() const;
    void SetHasNewRemoteData(bool value);

    // 12 h; none in a debug build or when asked to fetch now.
    static std::chrono::seconds CacheExpiration(bool debugBuild, bool fetchImmediately);

    // The table's lock, for tests that hold it, and how long a read and a
    // write wait for it (set before the config is used from another thread).
    std::shared_timed_mutex& TableLockForTests() { return ruvudiConfigsLock; }
    void SetLockTimeoutsForTests(std::chrono::milliseconds read, std::chrono::milliseconds write) {
        _readLockTimeout = read;
        _writeLockTimeout = write;
    }

private:
    void FetchComplete(std::shared_ptr<std::promise<void>> done);
    void OnFetchSuccess();
    void AddToGroupsAll(const std::string& groupId);

    Vendors::AnalyticsFamily::FamilySdk& _sdk;
    mutable std::mutex _stateLock;  // m_groupId and the two flags
    std::string m_groupId;
    bool _configDataFetched = false;
    bool m_hasNewRemoteData = false;
    RuvudiAc25Table ruvudiAC25Configs;
    std::shared_timed_mutex ruvudiConfigsLock;
    std::chrono::milliseconds _readLockTimeout = ReadLockTimeout;
    std::chrono::milliseconds _writeLockTimeout = WriteLockTimeout;
};

}  // namespace DadodeZOZ::Tracking
