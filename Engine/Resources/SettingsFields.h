#pragma once
// Reading settings assets: plain structs filled from a JSON object by their
// serialized field names.
//
// A struct lists its serialized fields once, inside its body:
//
//     struct UpdateSetting {
//         std::string serverUrl;
//         int retries = 3;
//         ENGINE_SETTINGS_FIELDS(serverUrl, retries)
//     };
//
// The JSON key of a field is its C++ name. Reading sets the fields the JSON
// names; a missing field, or one given as null, keeps the value it had (the
// struct's default for a new asset); keys the struct does not list are
// ignored. A value of the wrong type is an Engine::FormatException that names
// the field ("retries: type must be number, but is string"); fields read
// before it keep what they read, so a failed read leaves no usable asset. Fields that list their own fields, and
// std::vector of anything readable, are read recursively; every other type
// goes through nlohmann-json's conversions (enums as their numbers unless the
// enum has its own from_json).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"

#define ENGINE_SETTINGS_FIELDS(...)                                                 \
    template <class Visitor>                                                        \
    void VisitSettingsFields(Visitor&& visit) {                                     \
        ::Engine::Settings::Detail::VisitFields(#__VA_ARGS__, visit, __VA_ARGS__); \
    }

namespace Engine::Settings {

namespace Detail {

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
concept HasFields = requires(T& value) { value.VisitSettingsFields([](std::string_view, auto&) {}); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The library's message without its "[json.exception...] " prefix.
std::string Describe(const std::exception& error);
[[noreturn]] void Fail(const std::string& where, const std::string& problem);

template <class T>
void ReadValue(const nlohmann::json& json, T& value, const std::string& where) {
    if constexpr (HasFields<T>) {
        if (!json.is_object()) Fail(where, std::string("must be an object, but is ") + json.type_name());
        value.VisitSettingsFields([&](std::string_view name, auto& field) {
            auto found = json.find(name);
            if (found == json.end() || found->is_null()) return;
            ReadValue(*found, field, where.empty() ? std::string(name) : where + "." + std::string(name));
        });
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) Fail(where, std::string("must be an array, but is ") + json.type_name());
        T items;
        items.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            ReadValue(json[i], item, where + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        value = std::move(items);
    } else {
        try {
            value = json.get<T>();
        } catch (const std::exception& e) {
            Fail(where, Describe(e));
        }
    }
}

}  // namespace Detail

// Sets the fields of `target` that the JSON object names; see above.
template <class T>
void Read(const nlohmann::json& json, T& target) {
    static_assert(Detail::HasFields<T>, "list the settings fields with ENGINE_SETTINGS_FIELDS");
    Detail::ReadValue(json, target, "");
}

}  // namespace Engine::Settings
