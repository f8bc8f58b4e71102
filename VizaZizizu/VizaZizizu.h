#pragma once
// VizaZizizu: the store of remote parameters and experiment assignments that
// the game logic reads. Per topic it keeps the defaults the game logic gives
// at start, the values the experiment service last delivered, and the
// topic's experiment assignment, in the SQLite file "dm_param_table.db" of
// the persistent data folder (tables dm_param_table and dm_experiment_table).
// Every stored value, topic id and case id is the Base64 text of an AES-GCM
// blob under the key given to Initialize (the secret itself when it is 32
// bytes, else its SHA-256); parameter values are stored as their compact
// JSON text.
//
// Reads answer the server value, else the default, else null (or the
// caller's fallback). A stored text that fails to decipher (bad Base64, too
// short, a tag mismatch) is taken as tampering: both tables are dropped and
// rebuilt from the defaults, losing server values and exposures. A database
// that is busy, locked or failing I/O is reported on the console and left
// alone: such a failure says nothing about the stored values, so it never
// wipes them. A file that is no readable database (other bytes, damaged
// pages) is renamed aside as "dm_param_table.db.corrupt-<time>" at
// Initialize, and a fresh database starts from the defaults. Every statement
// binds its values; topic and parameter names come from the server and the
// game logic.
//
// Each server configuration is applied in one transaction (a kill leaves all
// of it or none); topics and parameters the server no longer sends keep
// their rows. Initialize at a later launch refreshes only the defaults and
// types.
//
// Service calls (VizaZizizuService.cpp): RefreshFromServer posts the player's
// experiments to "/v1/params/evaluate" and applies the answer; LogEvent
// posts one event to "/v1/dm/events" with the next number of the store's own
// sequence, stored under "DM_SEQ_CACHE" once the report succeeded. Both are
// enciphered JSON (gzip first when that pays), never retried, limited to
// RequestTimeoutSeconds and to the transport's size cap on the answer. An
// answer is read under the JSON nesting limit (Engine::MaxJsonDepth) and
// refused whole, the database left as it was, when it holds more than
// MaxAnswerTopics topics or MaxAnswerParams parameters. The store keeps its
// own server clock from the answers' "x-server-time".
//
// The component sits on the persistent scene object "[VizaZizizu]"; Instance
// finds or creates it. Main thread only; the connection is not shared.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/JsonInput.h"
#include "Engine/Scene/Behaviour.h"
#include "VizaZizizu/DMRecords.h"

namespace SQLite {
class Database;
}
namespace Engine {
class WebRequest;
}

namespace DadodeZOZ::VizaZizizu {

class VizaZizizu : public Engine::Behaviour {
public:
    static constexpr const char* DbFileName = "dm_param_table.db";
    static constexpr const char* DmSeqPrefKey = "DM_SEQ_CACHE";
    static constexpr const char* ObjectName = "[VizaZizizu]";
    // The experiment service's endpoints: these paths on the hosts of
    // ServiceHosts (two hosts of the same service).
    static constexpr const char* RequestPath = "/v1/params/evaluate";
    static constexpr const char* EventPath = "/v1/dm/events";
    static constexpr int RequestTimeoutSeconds = 15;
    // Far above what a game assigns, far below an answer that would hold the
    // main thread for seconds while it is stored.
    static constexpr std::size_t MaxAnswerTopics = 1000;
    static constexpr std::size_t MaxAnswerParams = 10000;  // in all topics together

    ~VizaZizizu() override;

    // The one instance: the component in the scene, else a new persistent
    // object "[VizaZizizu]" carrying it.
    static VizaZizizu& Instance();

    // Keeps the app id, the key text and the defaults (empty when none),
    // opens the database (closing one opened before), loads the event
    // sequence and rebuilds the defaults. May be called again.
    void Initialize(std::string appId, std::optional<DMGetParamsResponse> defaultConfig, std::string aesKey);
    bool IsInitialized() const { return _initialized; }

    // The JSON text of the effective value (server value, else default), or
    // none. `topicId` is matched against the topic name.
    std::optional<std::string> GetParamValueJson(std::string_view topicId, std::string_view paramName);
    // The effective value read as a T; `fallback` when there is none or it
    // does not read as a T (a number out of T's range included).
    template <class T>
    T GetParamValue(std::string_view topicId, std::string_view paramName, T fallback);

    // Records when the player first saw the topic's experiment; a stored
    // non-zero time is never replaced, a topic without a case id is skipped.
    void SetTopicExposureTimeMs(std::string_view setTopicId, std::int64_t exposureTimeMs);

    // A configuration's JSON, "descriptions" ignored; an empty response for
    // an empty text. Throws (after a console line) when it does not parse,
    // nests deeper than Engine::MaxJsonDepth or holds a number out of its
    // member's range.
    static DMGetParamsResponse ParseConfigJson(std::string_view json);

    // Service calls; see the header comment.
    void RefreshFromServer(const std::string& userId, const std::string& deviceId,
                           const std::map<std::string, nlohmann::json>& userProperties, std::function<void()> onSuccess,
                           std::function<void(const std::string&)> onError);
    void LogEvent(const std::string& eventName, double value, const DMUserContext& userContext);

    std::int64_t GetServerTime() const;
    // Engine::ArgumentOutOfRangeException for a time the clock cannot hold.
    void SaveServerTime(std::uint64_t serverTime);
    std::int64_t LastSyncServerTime() const { return _lastSyncServerTime; }
    void LoadDmSeq();
    void SaveDmSeq();
    std::uint64_t DmSeq() const { return _dmSeq; }
    static Platform GetPlatform();

    // The pieces the service calls use.
    void ProcessServerConfig(const DMGetParamsResponse& serverConfig);
    std::map<std::string, DMExperiment> BuildExperimentsForRequest();
    std::optional<std::string> EncryptString(std::string_view plainText) const;
    std::optional<std::string> DecryptStringSafe(std::string_view cipherBase64, bool& tampered) const;
    void ResetLocalDatabase();
    const std::vector<std::uint8_t>& GetAesKeyFromSecret() const { return _key; }

    // The hosts the calls go to: the build settings SHELL_EXPERIMENT_PARAMS_HOST
    // and SHELL_EXPERIMENT_EVENTS_HOST unless SetServiceHosts named others (a
    // run's settings overlay does). A call with no host fails with an error.
    static void SetServiceHosts(std::string paramsHost, std::string eventsHost);
    static std::string RequestUrl();
    static std::string EventUrl();
    // Where the calls go instead of RequestUrl and EventUrl (empty texts:
    // back to those). Tests only, to reach a host on loopback.
    static void SetServiceUrlsForTests(std::string requestUrl, std::string eventUrl);
    // The limit of each call instead of RequestTimeoutSeconds (0: that again).
    // Tests only: the time-out runs on real time, in the network's own
    // clock, so a test sees it without waiting the full limit.
    static void SetRequestTimeoutForTests(int seconds);

protected:
    void Update() override;

private:
    void OpenDatabase();
    void CloseDatabase();
    // Drops a table (to be created anew, empty) whose primary key is not
    // `primaryKey`, an older schema's.
    void MigrateTableIfNeeded(const std::string& tableName, const std::vector<std::string>& primaryKey);
    void CreateTables();
    void RebuildDataTable();
    // Resets the database for a failure that may mean corrupt contents; a
    // busy, locked or I/O failure only reports.
    void ResetUnlessTransient(const std::exception& error);

    std::string BuildBody(const std::string& json, bool& compressed) const;
    Engine::WebRequest& StartPost(const std::string& url, const std::string& json);
    void Release(Engine::WebRequest* request);
    void OnParamsAnswer(Engine::WebRequest& request, const std::function<void()>& onSuccess,
                        const std::function<void(const std::string&)>& onError);

    std::string _appId;
    std::string _aesKey;
    std::vector<std::uint8_t> _key;
    DMGetParamsResponse _defaultConfig;
    bool _initialized = false;
    std::unique_ptr<SQLite::Database> _db;

    std::int64_t _lastSyncServerTime = 0;
    std::int64_t _serverTimeOffset = 0;
    std::uint64_t _dmSeq = 0;

    std::vector<std::unique_ptr<Engine::WebRequest>> _inFlight;
    std::vector<std::unique_ptr<Engine::WebRequest>> _finished;  // released at the next Update
};

template <class T>
T VizaZizizu::GetParamValue(std::string_view topicId, std::string_view paramName, T fallback) {
    const std::optional<std::string> json = GetParamValueJson(topicId, paramName);
    if (!json || json->empty()) return fallback;
    try {
        const nlohmann::json value = nlohmann::json::parse(*json);
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) return Engine::JsonNumber<T>(value);
        return value.get<T>();
    } catch (const std::exception& error) {
        Engine::Console::Error("VizaZizizu: Failed to deserialize param " + std::string(topicId) + "." +
                               std::string(paramName) + ": " + error.what());
        return fallback;
    }
}

}  // namespace DadodeZOZ::VizaZizizu
