/*
 * Builds one JSON object from the parameter list, with each value's active variant kind deciding
 * its JSON type.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingValue.h"

namespace DadodeZOZ::Tracking {

nlohmann::json ToJson(const TrackingParams& params) {
    nlohmann::json object = nlohmann::json::object();
    // A key given twice keeps its last value.
    for (const auto& [key, value] : params)
        object[key] = std::visit(
            [](const auto& v) -> nlohmann::json {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                    return nullptr;
                else
                    return v;
            },
            value);
    return object;
}

}  // namespace DadodeZOZ::Tracking
