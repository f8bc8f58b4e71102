#pragma once
// The experiment store's configuration and call records, exchanged as JSON
// with the experiment service. Members that may be null are optionals and
// are left out of the JSON when null; keys are written in the order given
// here. Reading is strict about types: a member of the wrong type throws
// (nlohmann::json::exception), unknown members are ignored.
//
// Thread safety: plain values.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace DadodeZOZ::VizaZizizu {

// The numbers of the protocol's ParamType; the store keeps them uninterpreted.
enum class ParamType { Unspecified = 0, Text = 1, Enum = 2, Number = 3, Boolean = 4, Config = 5 };

// The protocol's Platform members and numbers; the store sends the member
// name, and produces only Google (Android) and Ios (anything else).
enum class Platform { None = 0, Ios = 1, Google = 2, Amazon = 3, EngineEditor = 4, Facebook = 5 };
const char* PlatformName(Platform platform);

struct DMExperiment {
    std::optional<std::string> topicId;
    std::optional<std::string> caseId;
    std::int64_t enterTimeMs = 0;
    std::optional<std::int64_t> exposureTimeMs;
};

struct DMParams {
    std::optional<DMExperiment> experiment;
    std::optional<std::map<std::string, int>> schema;             // parameter name -> ParamType number
    std::optional<std::map<std::string, nlohmann::json>> values;  // parameter name -> any JSON value
};

struct DMGetParamsResponse {
    std::optional<int> environment;  // 0 unknown, 1 production, 2 development; unused by the store
    // Topic name -> its parameters; a topic may be null.
    std::optional<std::map<std::string, std::optional<DMParams>>> params =
        std::map<std::string, std::optional<DMParams>>{};

    // A deep copy by a JSON round trip; an empty response on any failure.
    DMGetParamsResponse Clone() const;
};

struct DMGetParamsRequest {
    std::string appId;
    std::optional<std::string> playerId;
    std::optional<std::string> deviceId;
    std::map<std::string, DMExperiment> experiments;
    std::map<std::string, nlohmann::json> userProperties;
};

struct DMEventItem {
    std::string eventId;
    std::string eventName;
    std::int64_t eventTimeMs = 0;
    double primaryValue = 0;
    std::uint64_t seq = 0;
};

struct DMUserContext {
    std::optional<std::string> playerId, deviceId, adId, mediaSource, campaignName, adCreativeName, installChannel;
    std::optional<std::int64_t> installTimeMs;
    std::optional<std::string> countryCode, languageCode;
    std::optional<std::int32_t> appVersion;
    std::optional<std::string> osVersion, deviceModel, networkType, timezoneName, sessionId;
    std::optional<std::map<std::string, nlohmann::json>> extraContext;
};

struct ReportDMBatchRequest {
    std::string appId;
    std::string platform;
    std::int64_t sentAtMs = 0;
    DMUserContext user;
    std::vector<DMEventItem> events;
};

void to_json(nlohmann::ordered_json& json, const DMExperiment& value);
void to_json(nlohmann::ordered_json& json, const DMParams& value);
void to_json(nlohmann::ordered_json& json, const DMGetParamsResponse& value);
void to_json(nlohmann::ordered_json& json, const DMGetParamsRequest& value);
void to_json(nlohmann::ordered_json& json, const DMEventItem& value);
void to_json(nlohmann::ordered_json& json, const DMUserContext& value);
void to_json(nlohmann::ordered_json& json, const ReportDMBatchRequest& value);

void from_json(const nlohmann::json& json, DMExperiment& value);
void from_json(const nlohmann::json& json, DMParams& value);
void from_json(const nlohmann::json& json, DMGetParamsResponse& value);

}  // namespace DadodeZOZ::VizaZizizu
