#include "Engine/Scene/JsonExcerpt.h"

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
    size_t cut = MaxExcerpt;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "...";
}

}  // namespace Engine::Detail
