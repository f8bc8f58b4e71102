/*
 * Reads or writes named fields of a JSON object through one interface, so the same field list
 * serves both directions. Reader sets _in and Writer sets _out; a null _in means writing. On
 * reading, a missing member leaves the value untouched and one of the wrong kind throws
 * FormatException. Nested and the list methods make child serializers that point into the same
 * document and, when reading, carry the path so far for messages.
 */
#include "Engine/Scene/FieldSerializer.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"
#include "Engine/Scene/FieldSerializer-inl.h"
#include "Engine/Scene/JsonExcerpt.h"

namespace Engine {

// Keeps the address of the JSON, so the document must outlive the serializer and its children.
FieldSerializer FieldSerializer::Reader(const nlohmann::json& fields, std::string context) {
    return FieldSerializer(&fields, nullptr, std::move(context), {});
}

FieldSerializer FieldSerializer::Writer(nlohmann::json& fields) { return FieldSerializer(nullptr, &fields, {}, {}); }

// A member that is JSON null is still found, so it is reported as a wrong type rather than treated
// as missing.
const nlohmann::json* FieldSerializer::Member(std::string_view name) const {
    auto it = _in->find(name);
    return it == _in->end() ? nullptr : &*it;
}

nlohmann::json& FieldSerializer::NewMember(std::string_view name) { return (*_out)[std::string(name)]; }

// A flag or a number: the member must be of its JSON kind, as no conversion
// between kinds is taken.
template <class T>
void FieldSerializer::CheckedValue(std::string_view name, T& value) {
    if (!_in) {
        NewMember(name) = value;
        return;
    }
    const auto* json = Member(name);
    if (!json) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!json->is_boolean()) WrongType(name, "true or false", *json);
    } else {
        // Integers pass too, so 3 is read as 3.0, while true is refused, which get<float> would
        // take as 1.
        if (!json->is_number()) WrongType(name, "a number", *json);
    }
    value = json->get<T>();
}

void FieldSerializer::Value(std::string_view name, bool& value) { CheckedValue(name, value); }
void FieldSerializer::Value(std::string_view name, float& value) { CheckedValue(name, value); }
void FieldSerializer::Value(std::string_view name, double& value) { CheckedValue(name, value); }

// Texts, arrays and lists keep nlohmann-json's conversions and its messages.
void FieldSerializer::Value(std::string_view name, std::string& value) {
    Detail::JsonField<std::string>::Serialize(*this, name, value);
}
void FieldSerializer::Value(std::string_view name, std::array<float, 2>& value) {
    Detail::JsonField<std::array<float, 2>>::Serialize(*this, name, value);
}
void FieldSerializer::Value(std::string_view name, std::array<float, 3>& value) {
    Detail::JsonField<std::array<float, 3>>::Serialize(*this, name, value);
}
void FieldSerializer::Value(std::string_view name, std::array<float, 4>& value) {
    Detail::JsonField<std::array<float, 4>>::Serialize(*this, name, value);
}
void FieldSerializer::Value(std::string_view name, std::vector<std::array<float, 4>>& value) {
    Detail::JsonField<std::vector<std::array<float, 4>>>::Serialize(*this, name, value);
}
void FieldSerializer::Value(std::string_view name, std::vector<std::string>& value) {
    Detail::JsonField<std::vector<std::string>>::Serialize(*this, name, value);
}

bool FieldSerializer::SignedValue(std::string_view name, std::int64_t& value, std::int64_t min, std::int64_t max) {
    if (!_in) {
        NewMember(name) = value;
        return false;
    }
    const auto* json = Member(name);
    if (!json) return false;
    // Tested first because is_number_integer is also true for unsigned numbers, and reading a huge
    // one as int64 would wrap. Values here are not below zero, so just max is compared, which
    // relies on min being 0 or less and max 0 or more. With max 127, 200 is refused.
    if (json->is_number_unsigned()) {
        const auto v = json->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(max)) WrongType(name, "an integer in range", *json);
        value = static_cast<std::int64_t>(v);
    } else if (json->is_number_integer()) {
        const auto v = json->get<std::int64_t>();
        if (v < min || v > max) WrongType(name, "an integer in range", *json);
        value = v;
    } else {
        WrongType(name, "an integer", *json);
    }
    // True only when a value was read, so the caller can tell that from a write or a missing
    // member.
    return true;
}

bool FieldSerializer::UnsignedValue(std::string_view name, std::uint64_t& value, std::uint64_t max) {
    if (!_in) {
        NewMember(name) = value;
        return false;
    }
    const auto* json = Member(name);
    if (!json) return false;
    if (json->is_number_unsigned()) {
        const auto v = json->get<std::uint64_t>();
        if (v > max) WrongType(name, "an integer in range", *json);
        value = v;
    } else if (json->is_number_integer()) {
        const auto v = json->get<std::int64_t>();
        // The sign is checked before the cast, which would turn -1 into 18446744073709551615 and
        // so pass a max of that size.
        if (v < 0 || static_cast<std::uint64_t>(v) > max) WrongType(name, "an integer in range", *json);
        value = static_cast<std::uint64_t>(v);
    } else {
        WrongType(name, "an integer", *json);
    }
    return true;
}

std::optional<FieldSerializer> FieldSerializer::Nested(std::string_view name) {
    if (!_in) {
        nlohmann::json& object = NewMember(name);
        // Makes the member an object at once, so it is an empty object and not null when no field
        // follows.
        object = nlohmann::json::object();
        return FieldSerializer(nullptr, &object, _context, {});
    }
    const auto* json = Member(name);
    if (!json) return std::nullopt;
    if (!json->is_object()) WrongType(name, "an object", *json);
    // The path grows by one part: Nested("a") and then Nested("b") gives the prefix "a.b.", so a
    // bad speed is named 'a.b.speed'.
    return FieldSerializer(json, nullptr, _context, _prefix + std::string(name) + ".");
}

const nlohmann::json* FieldSerializer::FindList(std::string_view name) const {
    const auto* json = Member(name);
    if (json && !json->is_array()) WrongType(name, "an array", *json);
    return json;
}

std::size_t FieldSerializer::ListSize(const nlohmann::json& list) { return list.size(); }

FieldSerializer FieldSerializer::ElementReader(const nlohmann::json& list, std::string_view name,
                                               std::size_t index) const {
    const std::string field = std::string(name) + "[" + std::to_string(index) + "]";
    const nlohmann::json& element = list[index];
    if (!element.is_object()) WrongType(field, "an object", element);
    return FieldSerializer(&element, nullptr, _context, _prefix + field + ".");
}

// Belongs before the first AppendElement: it stores an empty array even when no element follows,
// and drops an earlier list of that name.
void FieldSerializer::BeginList(std::string_view name) { NewMember(name) = nlohmann::json::array(); }

FieldSerializer FieldSerializer::AppendElement(std::string_view name) {
    nlohmann::json& list = (*_out)[std::string(name)];
    list.push_back(nlohmann::json::object());
    // Points into the array's storage, which the next push_back may move, so an element must be
    // written completely before the next is appended.
    return FieldSerializer(nullptr, &list.back(), _context, {});
}

std::string FieldSerializer::Describe(std::string_view field) const {
    return "Field '" + _prefix + std::string(field) + "' of " + _context;
}

void FieldSerializer::WrongType(std::string_view field, const char* expected, const nlohmann::json& found) const {
    throw FormatException(Describe(field) + " must be " + expected + ", not " + Detail::JsonExcerpt(found) + ".");
}

}  // namespace Engine
