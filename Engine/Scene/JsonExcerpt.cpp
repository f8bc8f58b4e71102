#include "Engine/Scene/JsonExcerpt.h"

#include "Engine/Core/Utf8.h"

namespace Engine::Detail {
namespace {

constexpr size_t MaxExcerpt = 80;

std::string Scalar(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends the compact text of `value`, stopping once `out` is longer than the
// excerpt can show. Each level adds a bracket, so the walk goes at most
// MaxExcerpt levels deep.
void Append(const nlohmann::json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        for (auto it = value.begin(); it != value.end() && out.size() <= MaxExcerpt; ++it) {
            if (it != value.begin()) out += ',';
            out += Scalar(it.key()) + ':';
            Append(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (auto it = value.begin(); it != value.end() && out.size() <= MaxExcerpt; ++it) {
            if (it != value.begin()) out += ',';
            Append(*it, out);
        }
        out += ']';
    } else {
        out += Scalar(value);
    }
}

}  // namespace

std::string JsonExcerpt(const nlohmann::json& value) {
    std::string text;
    Append(value, text);
    if (text.size() <= MaxExcerpt) return text;
    return text.substr(0, Utf8::PreviousBoundary(text, MaxExcerpt)) + "...";
}

}  // namespace Engine::Detail
