/*
 * Turns the text of the remote threshold table into nested maps and supplies one built-in entry.
 * Parsing is all or nothing: any entry of the wrong shape throws, so a caller never gets a
 * half-filled table.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/RuvudiAc25Config.h"

namespace DadodeZOZ::Tracking {
namespace {

RuvudiAc25Config FromJson(const nlohmann::json& object) {
    RuvudiAc25Config config;
    if (!object.is_object())
        throw nlohmann::json::type_error::create(302, "a threshold entry is not an object", &object);
    // Only app_name may be null. A null platform, country or thresholds reaches get() and throws a
    // type error, while leaving the member out is accepted.
    if (auto found = object.find("app_name"); found != object.end() && !found->is_null())
        config.app_name = found->get<std::string>();
    if (auto found = object.find("platform"); found != object.end()) config.platform = found->get<std::string>();
    if (auto found = object.find("country"); found != object.end()) config.country = found->get<std::string>();
    if (auto found = object.find("thresholds"); found != object.end())
        config.thresholds = found->get<std::vector<float>>();
    return config;
}

}  // namespace

const RuvudiAc25Config& RuvudiAc25Config::Default() {
    static const RuvudiAc25Config config{std::nullopt, "android", "OTHERS", {0.97f, 0.64f, 0.46f, 0.35f, 0.26f}};
    return config;
}

RuvudiAc25Table ParseRuvudiAc25Table(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text);
    if (!document.is_object())
        throw nlohmann::json::type_error::create(302, "ruvudi_configs is not an object", &document);
    RuvudiAc25Table table;
    for (const auto& [country, platforms] : document.items()) {
        if (!platforms.is_object())
            throw nlohmann::json::type_error::create(302, "a country entry is not an object", &platforms);
        // The map keys come from the nesting alone and are not compared with the entry's own
        // country and platform. A country with an empty object still gets an empty inner map.
        auto& entry = table[country];
        for (const auto& [platform, config] : platforms.items()) entry[platform] = FromJson(config);
    }
    return table;
}

}  // namespace DadodeZOZ::Tracking
