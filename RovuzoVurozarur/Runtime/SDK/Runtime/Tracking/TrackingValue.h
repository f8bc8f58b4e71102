#pragma once
// The parameters the game logic hands to the outside analytics adapters: an
// ordered list of named values, kept in the order they were given, each of
// a distinct kind (the adapters treat 32- and 64-bit integers, floats and
// doubles differently) or none.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace DadodeZOZ::Tracking {

using TrackingValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;
using TrackingParams = std::vector<std::pair<std::string, TrackingValue>>;

// The JSON object of the parameters ("{}" when there are none); none is null.
nlohmann::json ToJson(const TrackingParams& params);

}  // namespace DadodeZOZ::Tracking
