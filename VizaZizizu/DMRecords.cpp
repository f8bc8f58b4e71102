/*
 * Turns the experiment records into ordered JSON for sending and reads configurations back from
 * it. The overloads nest: a response writes its topics, each topic its experiment, schema and
 * values, and the readers descend the same way. Optional members pass through one pair of helpers,
 * so a record is written and read by the same rule for none. A wrong type is reported by an
 * exception, so code that reads a configuration has to be ready to catch one.
 */
#include "VizaZizizu/DMRecords.h"

#include <type_traits>

#include "Engine/Core/JsonInput.h"

namespace DadodeZOZ::VizaZizizu {
namespace {

using Ordered = nlohmann::ordered_json;

// A set but empty string is still written, as "", so it stays distinct from none.
template <class T>
void PutIfSet(Ordered& json, const char* key, const std::optional<T>& value) {
    if (value) json[key] = *value;
}

// Numbers must fit their member: an answer's 1e300 is no time or type.
template <class T>
T Get(const nlohmann::json& json) {
    // bool counts as arithmetic in C++, so it is excluded by name and goes to the library's own
    // conversion with strings and maps.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return Engine::JsonNumber<T>(json);
    } else {
        return json.get<T>();
    }
}

// JSON null and a missing member both read as none.
template <class T>
void GetOptional(const nlohmann::json& json, const char* key, std::optional<T>& value) {
    const auto member = json.find(key);
    if (member == json.end() || member->is_null()) {
        // Clearing matters when the record already holds a value: otherwise the old one would
        // survive.
        value.reset();
        return;
    }
    value = Get<T>(*member);
}

// Parameter name -> ParamType number.
void GetSchema(const nlohmann::json& json, std::optional<std::map<std::string, int>>& schema) {
    const auto member = json.find("schema");
    if (member == json.end() || member->is_null()) {
        schema.reset();
        return;
    }
    // items() also walks arrays, with the index as the key: without this check [1, 2] would read
    // as a schema {"0": 1, "1": 2}.
    if (!member->is_object()) throw nlohmann::json::type_error::create(302, "\"schema\" must be an object", &json);
    // An empty object gives a present but empty map, which is not the same as no schema.
    schema.emplace();
    for (const auto& [name, type] : member->items()) (*schema)[name] = Get<int>(type);
}

// The two JSON types differ only in how they keep keys, and the text form carries a value from one
// to the other. Keys inside the value come out sorted, because nlohmann::json holds them so.
Ordered ToOrdered(const nlohmann::json& value) { return Ordered::parse(value.dump()); }

}  // namespace

const char* PlatformName(Platform platform) {
    switch (platform) {
        case Platform::None: return "None";
        case Platform::Ios: return "Ios";
        case Platform::Google: return "Google";
        case Platform::Amazon: return "Amazon";
        case Platform::EngineEditor: return "EngineEditor";
        case Platform::Facebook: return "Facebook";
    }
    // Reached only by a number cast to Platform that matches no member.
    return "None";
}

void to_json(Ordered& json, const DMExperiment& value) {
    json = Ordered::object();
    PutIfSet(json, "topicId", value.topicId);
    PutIfSet(json, "caseId", value.caseId);
    // Not optional, so it is written even when 0; the reader takes a missing or null time as 0
    // too.
    json["enterTimeMs"] = value.enterTimeMs;
    PutIfSet(json, "exposureTimeMs", value.exposureTimeMs);
}

void to_json(Ordered& json, const DMParams& value) {
    json = Ordered::object();
    PutIfSet(json, "experiment", value.experiment);
    PutIfSet(json, "schema", value.schema);
    if (value.values) {
        Ordered values = Ordered::object();
        for (const auto& [name, item] : *value.values) values[name] = ToOrdered(item);
        json["values"] = std::move(values);
    }
}

void to_json(Ordered& json, const DMGetParamsResponse& value) {
    json = Ordered::object();
    PutIfSet(json, "environment", value.environment);
    if (value.params) {
        Ordered params = Ordered::object();
        // A null topic is written as JSON null rather than skipped, so that its name survives a
        // round trip.
        for (const auto& [topic, item] : *value.params) params[topic] = item ? Ordered(*item) : Ordered();
        json["params"] = std::move(params);
    }
}

void to_json(Ordered& json, const DMGetParamsRequest& value) {
    json = Ordered::object();
    json["appId"] = value.appId;
    PutIfSet(json, "playerId", value.playerId);
    PutIfSet(json, "deviceId", value.deviceId);
    // Set to an object first, so that an empty map is sent as {} and not left out.
    json["experiments"] = Ordered::object();
    for (const auto& [topic, experiment] : value.experiments) json["experiments"][topic] = experiment;
    json["userProperties"] = Ordered::object();
    for (const auto& [name, item] : value.userProperties) json["userProperties"][name] = ToOrdered(item);
}

void to_json(Ordered& json, const DMEventItem& value) {
    // A list of pairs that each start with a string becomes a JSON object, not an array.
    json = Ordered{{"eventId", value.eventId},
                   {"eventName", value.eventName},
                   {"eventTimeMs", value.eventTimeMs},
                   {"primaryValue", value.primaryValue},
                   {"seq", value.seq}};
}

void to_json(Ordered& json, const DMUserContext& value) {
    json = Ordered::object();
    PutIfSet(json, "playerId", value.playerId);
    PutIfSet(json, "deviceId", value.deviceId);
    PutIfSet(json, "adId", value.adId);
    PutIfSet(json, "mediaSource", value.mediaSource);
    PutIfSet(json, "campaignName", value.campaignName);
    PutIfSet(json, "adCreativeName", value.adCreativeName);
    PutIfSet(json, "installChannel", value.installChannel);
    PutIfSet(json, "installTimeMs", value.installTimeMs);
    PutIfSet(json, "countryCode", value.countryCode);
    PutIfSet(json, "languageCode", value.languageCode);
    PutIfSet(json, "appVersion", value.appVersion);
    PutIfSet(json, "osVersion", value.osVersion);
    PutIfSet(json, "deviceModel", value.deviceModel);
    PutIfSet(json, "networkType", value.networkType);
    PutIfSet(json, "timezoneName", value.timezoneName);
    PutIfSet(json, "sessionId", value.sessionId);
    if (value.extraContext) {
        Ordered extra = Ordered::object();
        for (const auto& [name, item] : *value.extraContext) extra[name] = ToOrdered(item);
        json["extraContext"] = std::move(extra);
    }
}

void to_json(Ordered& json, const ReportDMBatchRequest& value) {
    json = Ordered::object();
    json["appId"] = value.appId;
    json["platform"] = value.platform;
    json["sentAtMs"] = value.sentAtMs;
    json["user"] = value.user;
    // Without this line a batch with no events would lack the key instead of sending [].
    json["events"] = Ordered::array();
    for (const auto& event : value.events) json["events"].push_back(event);
}

void from_json(const nlohmann::json& json, DMExperiment& value) {
    GetOptional(json, "topicId", value.topicId);
    GetOptional(json, "caseId", value.caseId);
    const auto enter = json.find("enterTimeMs");
    value.enterTimeMs = enter == json.end() || enter->is_null() ? 0 : Get<std::int64_t>(*enter);
    GetOptional(json, "exposureTimeMs", value.exposureTimeMs);
}

void from_json(const nlohmann::json& json, DMParams& value) {
    GetOptional(json, "experiment", value.experiment);
    GetSchema(json, value.schema);
    GetOptional(json, "values", value.values);
}

void from_json(const nlohmann::json& json, DMGetParamsResponse& value) {
    // find answers end() on anything but an object, so without this check an array or a number
    // would pass as an empty configuration.
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "a configuration must be a JSON object", &json);
    GetOptional(json, "environment", value.environment);
    const auto params = json.find("params");
    if (params == json.end() || params->is_null()) {
        // The member's default is an empty map, so none has to be set explicitly.
        value.params.reset();
        return;
    }
    if (!params->is_object()) throw nlohmann::json::type_error::create(302, "\"params\" must be an object", &json);
    value.params.emplace();
    for (const auto& [topic, item] : params->items())
        (*value.params)[topic] = item.is_null() ? std::nullopt : std::optional<DMParams>(item.get<DMParams>());
}

DMGetParamsResponse DMGetParamsResponse::Clone() const {
    try {
        // Writing needs ordered_json and reading needs nlohmann::json, so the copy goes through
        // text. A string that is not valid UTF-8 makes dump throw, which ends in the empty
        // response below.
        return nlohmann::json::parse(Ordered(*this).dump()).get<DMGetParamsResponse>();
    } catch (...) {
        return {};
    }
}

}  // namespace DadodeZOZ::VizaZizizu
