#pragma once
// The declared list of a record's stored members, from which its JSON form,
// its loading and its reset all work (C++ has no reflection to find them).
//
// A record lists each stored member once, in stored order, with its name,
// the member itself and its property:
//
//   class StorageMarketing : public StorageSection<StorageMarketing> {
//   public:
//       const NullableText& Tracker() const { return tracker; }
//       void SetTracker(NullableText value) { Store(tracker, std::move(value), Sync::Version); }
//       static const FieldTable<StorageMarketing>& StoredFields() {
//           static const auto fields = MakeFields<StorageMarketing>(
//               Stored("tracker", &StorageMarketing::tracker, &StorageMarketing::SetTracker));
//           return fields;
//       }
//   private:
//       NullableText tracker = "";
//   };
//
// - Stored(name, &R::member, &R::SetMember): a value with a setter; the reset
//   calls the setter with "" for a text, 0 for a number, false for a flag.
// - Stored(name, &R::member, Property::ReadOnly): a sub-record or container
//   reached through a getter; the reset clears it (sub-records by the same
//   rule, containers through their Clear).
// - Stored(name, &R::member, Property::None): stored, but the reset leaves it.
//
// JSON form: texts as strings (none as null), integers of every width as
// integers, flags as true/false, floating values as numbers, sub-records and
// plain records (any type with a static StoredFields()) as objects,
// StorageDictionary as an object of its entries, StorageList and
// std::vector as arrays. Loading sets members directly, without their
// setters; a null member keeps the value, an unknown member is ignored, and
// a sub-record or container is made anew with its parameterless constructor
// and filled. A value of the wrong kind or out of its member's range throws
// Engine::FormatException naming the member.
//
// Thread safety: the tables are built once (static locals) and read-only.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Json/JsonWriter.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageBase.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageDictionary.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageList.h"

namespace DadodeZOZ::Save {

// How one kind of value is written and read; specialised below.
template <class T>
struct StoredValue;

template <class R>
class StoredField {
public:
    explicit StoredField(std::string_view name) : _name(name) {}
    virtual ~StoredField() = default;
    std::string_view Name() const { return _name; }

    virtual void Write(JsonWriter& writer, const R& record) const = 0;
    // `value` is not null.
    virtual void Read(const nlohmann::json& value, R& record) const = 0;
    virtual void Reset(R& record) const = 0;

private:
    std::string_view _name;
};

template <class R>
using FieldTable = std::vector<std::unique_ptr<const StoredField<R>>>;

template <class R, class... Fields>
FieldTable<R> MakeFields(Fields... fields) {
    FieldTable<R> table;
    table.reserve(sizeof...(Fields));
    (table.push_back(std::move(fields)), ...);
    return table;
}

template <class T>
concept StoredRecord = requires {
    T::StoredFields();
};

namespace Detail {

[[noreturn]] inline void WrongKind(const char* expected, const nlohmann::json& value) {
    throw Engine::FormatException(std::string("expected ") + expected + ", found " + value.type_name());
}

template <class T>
constexpr bool IsSection = std::is_base_of_v<StorageBase, T>;

template <class T>
void ClearValue(T& value) {
    if constexpr (IsSection<T>)
        value.ResetProperties();
    else if constexpr (requires { value.Clear(); })
        value.Clear();
}

template <class P>
P ResetValue() {
    if constexpr (std::is_same_v<P, NullableText> || std::is_same_v<P, std::string>)
        return P(std::string());
    else
        return P{};
}

template <class R, class T>
void ReadMember(std::string_view name, const nlohmann::json& value, T& member) {
    try {
        StoredValue<T>::Read(value, member);
    } catch (const Engine::FormatException& e) {
        throw Engine::FormatException("member \"" + std::string(name) + "\": " + e.what());
    }
}

}  // namespace Detail

enum class Property { ReadOnly, None };

// A member with a setter `void SetX(P)`; P may differ from the member's type
// (an enumeration over a stored integer).
template <class R, class T, class P>
class SetterField final : public StoredField<R> {
public:
    SetterField(std::string_view name, T R::*member, void (R::*setter)(P))
        : StoredField<R>(name), _member(member), _setter(setter) {}
    void Write(JsonWriter& writer, const R& record) const override { StoredValue<T>::Write(writer, record.*_member); }
    void Read(const nlohmann::json& value, R& record) const override {
        Detail::ReadMember<R>(this->Name(), value, record.*_member);
    }
    void Reset(R& record) const override { (record.*_setter)(Detail::ResetValue<P>()); }

private:
    T R::*_member;
    void (R::*_setter)(P);
};

template <class R, class T>
class PropertyField final : public StoredField<R> {
public:
    PropertyField(std::string_view name, T R::*member, Property property)
        : StoredField<R>(name), _member(member), _property(property) {}
    void Write(JsonWriter& writer, const R& record) const override { StoredValue<T>::Write(writer, record.*_member); }
    void Read(const nlohmann::json& value, R& record) const override {
        Detail::ReadMember<R>(this->Name(), value, record.*_member);
    }
    void Reset(R& record) const override {
        if (_property == Property::ReadOnly) Detail::ClearValue(record.*_member);
    }

private:
    T R::*_member;
    Property _property;
};

template <class R, class T, class P>
std::unique_ptr<const StoredField<R>> Stored(std::string_view name, T R::*member, void (R::*setter)(P)) {
    return std::make_unique<SetterField<R, T, P>>(name, member, setter);
}
template <class R, class T>
std::unique_ptr<const StoredField<R>> Stored(std::string_view name, T R::*member, Property property) {
    return std::make_unique<PropertyField<R, T>>(name, member, property);
}

// ---- value kinds ----

template <std::integral T>
    requires(!std::is_same_v<T, bool>)
struct StoredValue<T> {
    static void Write(JsonWriter& writer, T value) {
        if constexpr (std::is_signed_v<T>)
            writer.Int(value);
        else
            writer.UInt(value);
    }
    static void Read(const nlohmann::json& value, T& out) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) OutOfRange(value);
            out = static_cast<T>(number);
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (number < 0) OutOfRange(value);
                if (static_cast<std::uint64_t>(number) > std::numeric_limits<T>::max()) OutOfRange(value);
            } else {
                if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) OutOfRange(value);
            }
            out = static_cast<T>(number);
        } else {
            Detail::WrongKind("an integer", value);
        }
    }
    [[noreturn]] static void OutOfRange(const nlohmann::json& value) {
        throw Engine::FormatException(value.dump() + " does not fit its member");
    }
};

template <>
struct StoredValue<bool> {
    static void Write(JsonWriter& writer, bool value) { writer.Bool(value); }
    static void Read(const nlohmann::json& value, bool& out) {
        if (!value.is_boolean()) Detail::WrongKind("true or false", value);
        out = value.get<bool>();
    }
};

template <std::floating_point T>
struct StoredValue<T> {
    static void Write(JsonWriter& writer, T value) { writer.Double(value); }
    static void Read(const nlohmann::json& value, T& out) {
        if (!value.is_number()) Detail::WrongKind("a number", value);
        out = value.get<T>();
    }
};

template <>
struct StoredValue<std::string> {
    static void Write(JsonWriter& writer, const std::string& value) { writer.String(value); }
    static void Read(const nlohmann::json& value, std::string& out) {
        if (!value.is_string()) Detail::WrongKind("a string", value);
        out = value.get_ref<const std::string&>();
    }
};

template <>
struct StoredValue<NullableText> {
    static void Write(JsonWriter& writer, const NullableText& value) {
        if (value)
            writer.String(*value);
        else
            writer.Null();
    }
    static void Read(const nlohmann::json& value, NullableText& out) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        if (!value.is_string()) Detail::WrongKind("a string", value);
        out = value.get_ref<const std::string&>();
    }
};

template <StoredRecord R>
struct StoredValue<R> {
    static void Write(JsonWriter& writer, const R& record) {
        writer.BeginObject();
        for (const auto& field : R::StoredFields()) {
            writer.Key(field->Name());
            field->Write(writer, record);
        }
        writer.EndObject();
    }
    // Fills `record` in place from the members the object names.
    static void ReadInto(const nlohmann::json& object, R& record) {
        if (!object.is_object()) Detail::WrongKind("an object", object);
        for (const auto& field : R::StoredFields()) {
            const auto member = object.find(field->Name());
            if (member == object.end() || member->is_null()) continue;
            field->Read(*member, record);
        }
    }
    // A sub-record: made anew, then filled.
    static void Read(const nlohmann::json& object, R& record) {
        R fresh;
        ReadInto(object, fresh);
        record = std::move(fresh);
    }
};

namespace Detail {

template <class K>
void WriteKey(JsonWriter& writer, const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        writer.Key(key);
    } else {
        static_assert(std::is_integral_v<K>, "map keys are texts or integers");
        writer.Key(std::to_string(key));
    }
}

template <class K>
K ReadKey(const std::string& text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else {
        K key{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
        if (error != std::errc{} || end != text.data() + text.size())
            throw Engine::FormatException("key \"" + text + "\" is not an integer of its map");
        return key;
    }
}

}  // namespace Detail

template <class K, class V>
struct StoredValue<StorageDictionary<K, V>> {
    static void Write(JsonWriter& writer, const StorageDictionary<K, V>& map) {
        writer.BeginObject();
        for (const auto& [key, value] : map._map) {
            Detail::WriteKey(writer, key);
            StoredValue<V>::Write(writer, value);
        }
        writer.EndObject();
    }
    static void Read(const nlohmann::json& object, StorageDictionary<K, V>& map) {
        if (!object.is_object()) Detail::WrongKind("an object", object);
        StorageDictionary<K, V> fresh;
        for (const auto& [name, item] : object.items()) {
            if (item.is_null()) continue;
            V value{};
            StoredValue<V>::Read(item, value);
            fresh._map.insert_or_assign(Detail::ReadKey<K>(name), std::move(value));
        }
        map = std::move(fresh);
    }
};

template <class T>
struct StoredValue<std::vector<T>> {
    static void Write(JsonWriter& writer, const std::vector<T>& items) {
        writer.BeginArray();
        for (const T& item : items) StoredValue<T>::Write(writer, item);
        writer.EndArray();
    }
    static void Read(const nlohmann::json& array, std::vector<T>& items) {
        if (!array.is_array()) Detail::WrongKind("an array", array);
        std::vector<T> fresh;
        fresh.reserve(array.size());
        for (const auto& item : array) {
            if (item.is_null()) continue;
            StoredValue<T>::Read(item, fresh.emplace_back());
        }
        items = std::move(fresh);
    }
};

template <class T>
struct StoredValue<StorageList<T>> {
    static void Write(JsonWriter& writer, const StorageList<T>& list) {
        StoredValue<std::vector<T>>::Write(writer, list._items);
    }
    static void Read(const nlohmann::json& array, StorageList<T>& list) {
        StorageList<T> fresh;
        StoredValue<std::vector<T>>::Read(array, fresh._items);
        list = std::move(fresh);
    }
};

// The base of every section: serialises, loads and resets Self through
// Self::StoredFields().
template <class Self>
class StorageSection : public StorageBase {
public:
    void WriteJson(JsonWriter& writer) const override {
        StoredValue<Self>::Write(writer, static_cast<const Self&>(*this));
    }
    void ReadJson(const nlohmann::json& object) override {
        StoredValue<Self>::ReadInto(object, static_cast<Self&>(*this));
    }
    void ResetProperties() override {
        for (const auto& field : Self::StoredFields()) field->Reset(static_cast<Self&>(*this));
    }
};

}  // namespace DadodeZOZ::Save
