#pragma once
// Fields of the types FieldSerializer leaves to nlohmann-json's conversions
// (a std::array of numbers, a list of texts, any type with to_json and
// from_json): include this where such a field is serialized. A value the
// conversion rejects throws FormatException naming the field.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Engine/Core/Exception.h"
#include "Engine/Scene/FieldSerializer.h"

namespace Engine::Detail {

template <class T>
struct JsonField {
    static void Serialize(FieldSerializer& fields, std::string_view name, T& value) {
        if (!fields.IsReading()) {
            fields.NewMember(name) = value;
            return;
        }
        const nlohmann::json* member = fields.Member(name);
        if (!member) return;
        try {
            value = member->get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw FormatException(fields.Describe(name) + ": " + e.what());
        }
    }
};

}  // namespace Engine::Detail
