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
// true/false for a bool) throws FormatException naming the field.
//
// Flags, numbers, enumerations, texts, nested structs and lists of them, and
// the small arrays of numbers and lists of texts the components use, are
// handled here. Fields of other types go through nlohmann-json's conversions
// (as those arrays and lists do): the file that serializes one includes
// "Engine/Scene/FieldSerializer-inl.h". This header leaves the JSON library
// out, since most components include it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

namespace Detail {
// A field of a type FieldSerializer does not handle itself; defined in
// FieldSerializer-inl.h.
template <class T>
struct JsonField;
}  // namespace Detail

class FieldSerializer {
public:
    // `context` names the owner in error messages ("Game.Player on 'Root/Hero'").
    static FieldSerializer Reader(const nlohmann::json& fields, std::string context);
    static FieldSerializer Writer(nlohmann::json& fields);

    bool IsReading() const { return _in != nullptr; }

    template <class T>
    void Field(std::string_view name, T& value) {
        if constexpr (SerializableStruct<T>) {
            if (auto nested = Nested(name)) value.SerializeFields(*nested);
        } else if constexpr (ListOfSerializableStructs<T>) {
            ListField(name, value);
        } else if constexpr (requires { Value(name, value); }) {
            Value(name, value);
        } else if constexpr (std::is_integral_v<T>) {
            IntegerField(name, value);
        } else if constexpr (std::is_enum_v<T>) {
            auto raw = static_cast<std::underlying_type_t<T>>(value);
            Field(name, raw);
            value = static_cast<T>(raw);
        } else {
            Detail::JsonField<T>::Serialize(*this, name, value);
        }
    }

private:
    template <class T>
    friend struct Detail::JsonField;

    FieldSerializer(const nlohmann::json* in, nlohmann::json* out, std::string context, std::string prefix)
        : _in(in), _out(out), _context(std::move(context)), _prefix(std::move(prefix)) {}

    template <class T>
    void ListField(std::string_view name, T& value) {
        if (!_in) {
            BeginList(name);
            for (auto& item : value) {
                FieldSerializer element = AppendElement(name);
                item.SerializeFields(element);
            }
            return;
        }
        const nlohmann::json* list = FindList(name);
        if (!list) return;
        T items;
        const std::size_t size = ListSize(*list);
        for (std::size_t i = 0; i < size; ++i) {
            typename T::value_type item{};
            FieldSerializer element = ElementReader(*list, name, i);
            item.SerializeFields(element);
            items.push_back(std::move(item));
        }
        value = std::move(items);
    }

    template <class T>
    void IntegerField(std::string_view name, T& value) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t v = value;
            if (SignedValue(name, v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()))
                value = static_cast<T>(v);
        } else {
            std::uint64_t v = value;
            if (UnsignedValue(name, v, std::numeric_limits<T>::max())) value = static_cast<T>(v);
        }
    }

    // Each reads the member `name` into `value` when it is there, or writes
    // `value` as that member.
    void Value(std::string_view name, bool& value);
    void Value(std::string_view name, float& value);
    void Value(std::string_view name, double& value);
    void Value(std::string_view name, std::string& value);
    void Value(std::string_view name, std::array<float, 2>& value);
    void Value(std::string_view name, std::array<float, 3>& value);
    void Value(std::string_view name, std::array<float, 4>& value);
    void Value(std::string_view name, std::vector<std::array<float, 4>>& value);
    void Value(std::string_view name, std::vector<std::string>& value);
    template <class T>
    void CheckedValue(std::string_view name, T& value);  // bool, float, double
    // True when a value in [min, max] was read.
    bool SignedValue(std::string_view name, std::int64_t& value, std::int64_t min, std::int64_t max);
    bool UnsignedValue(std::string_view name, std::uint64_t& value, std::uint64_t max);

    // Reading: the fields of the nested object `name`, none when it is
    // missing. Writing: the fields of a new object `name`.
    std::optional<FieldSerializer> Nested(std::string_view name);

    // Reading a list: the array `name`, or null when it is missing.
    const nlohmann::json* FindList(std::string_view name) const;
    static std::size_t ListSize(const nlohmann::json& list);
    FieldSerializer ElementReader(const nlohmann::json& list, std::string_view name, std::size_t index) const;
    // Writing a list: an empty array `name`, then one object per element.
    void BeginList(std::string_view name);
    FieldSerializer AppendElement(std::string_view name);

    // Reading: the member `name`, or null when it is missing.
    const nlohmann::json* Member(std::string_view name) const;
    // Writing: the member `name`, for the caller to assign.
    nlohmann::json& NewMember(std::string_view name);

    [[noreturn]] void WrongType(std::string_view field, const char* expected, const nlohmann::json& found) const;
    std::string Describe(std::string_view field) const;

    const nlohmann::json* _in;
    nlohmann::json* _out;
    std::string _context;
    std::string _prefix;
};

}  // namespace Engine
