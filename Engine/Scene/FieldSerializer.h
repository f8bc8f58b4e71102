#pragma once
// Reads or writes the serialized fields of a component, or of a settings
// struct nested in one, as members of a JSON object. One SerializeFields
// method serves both directions:
//
//   void SerializeFields(FieldSerializer& f) override {
//       f.Field("frameRate", _frameRate);
//       f.Field("procedureSetting", _procedureSetting);  // a struct with its own SerializeFields
//   }
//
// Reading: a missing field keeps its current (default) value, a member that
// no field names is ignored, and a value of the wrong JSON type (a string for
// a number, a fraction or an out-of-range number for an integer, anything but
// true/false for a bool) throws FormatException naming the field. Other
// types go through nlohmann-json's conversions.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Core/Exception.h"

namespace Engine {

class FieldSerializer;

template <class T>
concept SerializableStruct = requires(T& value, FieldSerializer& fields) {
    value.SerializeFields(fields);
};

// Kept as written: the toolchain's formatter mangles concept definitions.
// clang-format off
template <class T>
concept ListOfSerializableStructs = requires { typename T::value_type; } &&
                                    std::is_same_v<T, std::vector<typename T::value_type>> &&
                                    SerializableStruct<typename T::value_type>;
// clang-format on

class FieldSerializer {
public:
    // `context` names the owner in error messages ("Game.Player on 'Root/Hero'").
    static FieldSerializer Reader(const nlohmann::json& fields, std::string context);
    static FieldSerializer Writer(nlohmann::json& fields);

    bool IsReading() const { return _in != nullptr; }

    template <class T>
    void Field(std::string_view name, T& value) {
        if (_in) {
            auto it = _in->find(name);
            if (it != _in->end()) Read(*it, std::string(name), value);
        } else {
            (*_out)[std::string(name)] = Write(value);
        }
    }

private:
    FieldSerializer(const nlohmann::json* in, nlohmann::json* out, std::string context)
        : _in(in), _out(out), _context(std::move(context)) {}

    [[noreturn]] void WrongType(const std::string& field, const char* expected, const nlohmann::json& found) const;

    template <class T>
    void Read(const nlohmann::json& json, const std::string& field, T& value) const {
        if constexpr (SerializableStruct<T>) {
            if (!json.is_object()) WrongType(field, "an object", json);
            FieldSerializer nested(&json, nullptr, _context);
            nested._prefix = _prefix + field + ".";
            value.SerializeFields(nested);
        } else if constexpr (ListOfSerializableStructs<T>) {
            if (!json.is_array()) WrongType(field, "an array", json);
            T items;
            for (size_t i = 0; i < json.size(); ++i) {
                typename T::value_type item{};
                Read(json[i], field + "[" + std::to_string(i) + "]", item);
                items.push_back(std::move(item));
            }
            value = std::move(items);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!json.is_boolean()) WrongType(field, "true or false", json);
            value = json.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (json.is_number_unsigned()) {
                auto v = json.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    WrongType(field, "an integer in range", json);
                value = static_cast<T>(v);
            } else if (json.is_number_integer()) {
                auto v = json.get<std::int64_t>();
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    (v > 0 &&
                     static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                    WrongType(field, "an integer in range", json);
                value = static_cast<T>(v);
            } else {
                WrongType(field, "an integer", json);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!json.is_number()) WrongType(field, "a number", json);
            value = json.get<T>();
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            Read(json, field, raw);
            value = static_cast<T>(raw);
        } else {
            try {
                value = json.get<T>();
            } catch (const nlohmann::json::exception& e) {
                throw FormatException(Describe(field) + ": " + e.what());
            }
        }
    }

    template <class T>
    nlohmann::json Write(const T& value) const {
        if constexpr (SerializableStruct<T>) {
            nlohmann::json object = nlohmann::json::object();
            FieldSerializer nested(nullptr, &object, _context);
            // Writing only reads the fields, so the one non-const SerializeFields serves.
            const_cast<T&>(value).SerializeFields(nested);
            return object;
        } else if constexpr (ListOfSerializableStructs<T>) {
            nlohmann::json array = nlohmann::json::array();
            for (const auto& item : value) array.push_back(Write(item));
            return array;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(value);
        } else {
            return value;
        }
    }

    std::string Describe(const std::string& field) const;

    const nlohmann::json* _in;
    nlohmann::json* _out;
    std::string _context;
    std::string _prefix;
};

}  // namespace Engine
