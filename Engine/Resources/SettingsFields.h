#pragma once
// Listing the serialized fields of a settings struct, once, inside its body:
//
//     struct UpdateSetting {
//         std::string serverUrl;
//         int retries = 3;
//         ENGINE_SETTINGS_FIELDS(serverUrl, retries)
//     };
//
// The serialized name of a field is its C++ name. SettingsReader.h reads such
// a struct from JSON; this header stays free of the JSON library so that
// structs can declare their fields cheaply.
#include <string_view>

#define ENGINE_SETTINGS_FIELDS(...)                                                \
    template <class Visitor>                                                       \
    void VisitSettingsFields(Visitor&& visit) {                                    \
        ::Engine::Settings::Detail::VisitFields(#__VA_ARGS__, visit, __VA_ARGS__); \
    }

namespace Engine::Settings::Detail {

// Calls visit(name, field) for each field; `names` is the macro's
// stringified argument list, "a, b, c".
template <class Visitor, class... Fields>
void VisitFields(std::string_view names, Visitor& visit, Fields&... fields) {
    auto nextName = [&names]() {
        size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        return name;
    };
    (visit(nextName(), fields), ...);
}

template <class T>
concept HasFields = requires(T& value) {
    value.VisitSettingsFields([](std::string_view, auto&) {});
};

}  // namespace Engine::Settings::Detail
