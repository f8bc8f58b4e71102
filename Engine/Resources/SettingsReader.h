#pragma once
// Reading settings assets: structs that list their fields with
// ENGINE_SETTINGS_FIELDS (SettingsFields.h), filled from a JSON object.
//
// Reading sets the fields the JSON names; a missing field, or one given as
// null, keeps the value it had (the struct's default for a new asset); keys
// the struct does not list are ignored. A value of the wrong type is an
// Engine::FormatException that names the field ("retries: type must be
// number, but is string"); fields read before it keep what they read, so a
// failed read leaves no usable asset. Fields that list their own fields, and
// std::vector of anything readable, are read recursively; every other type
// goes through nlohmann-json's conversions (enums as their numbers unless the
// enum has its own from_json).
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Resources/SettingsFields.h"

namespace Engine::Settings {

namespace Detail {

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
