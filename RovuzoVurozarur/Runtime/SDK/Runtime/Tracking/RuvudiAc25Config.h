#pragma once
// RuvudiAc25Config: one country's purchase-probability thresholds for one
// platform, as the remote value "ruvudi_configs" carries them:
//   { "US": { "android": { "app_name": ..., "platform": "android",
//                          "country": "US", "thresholds": [0.9, ...] } }, "OTHERS": {...} }
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace DadodeZOZ::Tracking {

struct RuvudiAc25Config {
    std::optional<std::string> app_name;
    std::string platform;
    std::string country;
    std::vector<float> thresholds;

    // The built-in thresholds, for every country without an entry of its own.
    static const RuvudiAc25Config& Default();
    bool operator==(const RuvudiAc25Config&) const = default;
};

// Country key → platform key → thresholds.
using RuvudiAc25Table = std::map<std::string, std::map<std::string, RuvudiAc25Config>>;

// The whole table of a "ruvudi_configs" text; a member absent from an entry
// keeps its empty value. Throws nlohmann::json::exception for text that is
// not JSON or not of that form.
RuvudiAc25Table ParseRuvudiAc25Table(const std::string& text);

}  // namespace DadodeZOZ::Tracking
