/*
 * Converts record members to and from JSON, with the StoredValue specialisation picked at compile
 * time from the member's C++ type. StorageSection::WriteJson and ReadJson start the walk over a
 * record's field table; records, maps and arrays then pass each part on to the specialisation of
 * its own type, to any depth. Readers check the JSON kind before they convert. Those for
 * sub-records and containers build a new value and move it in at the end, so a failure inside
 * leaves the old one in place.
 */
#pragma once
// The value kinds of StoredFields.h (how each is written to and read from
// JSON) and the members of StorageSection that serialise and load a record.
// The file that defines a record's StoredFields() includes this, and so does
// the one that instantiates its StorageSection.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Json/JsonWriter.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageDictionary.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageList.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields.h"

namespace DadodeZOZ::Save {

namespace Detail {

// type_name() gives the JSON kind, so a 5 where a text belongs reads: expected a string, found
// number.
[[noreturn]] inline void WrongKind(const char* expected, const nlohmann::json& value) {
    throw Engine::FormatException(std::string("expected ") + expected + ", found " + value.type_name());
}

template <class R, class T>
void ReadMember(std::string_view name, const nlohmann::json& value, T& member) {
    // Each level adds its own name as the exception climbs, so the message becomes a path: a bad
    // productId in an iOS entry names iosDetails first, then productId.
    try {
        StoredValue<T>::Read(value, member);
    } catch (const Engine::FormatException& e) {
        throw Engine::FormatException("member \"" + std::string(name) + "\": " + e.what());
    }
}

}  // namespace Detail

// bool also counts as integral but is stored as true or false, so it is kept out here.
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
        // The unsigned test has to come first, because is_number_integer() is true for unsigned
        // numbers as well, and one above the int64 maximum would turn negative when fetched as
        // signed. For a uint8_t member, 255 passes and 300 throws. A number such as 3.0 is
        // floating and counts as the wrong kind.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) OutOfRange(value);
            out = static_cast<T>(number);
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                // Negatives are refused before the cast below, which would turn -1 into the
                // largest uint64 and let it pass for a 64-bit member.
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
        // Integers are accepted too: 3 is read as 3.0.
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
            // An absent or null member leaves the record's current value, so data saved before a
            // member existed still loads. Members are filled in turn, so if one throws, those
            // before it are already set.
            if (member == object.end() || member->is_null()) continue;
            field->Read(*member, record);
        }
    }
    // A sub-record: made anew, then filled.
    static void Read(const nlohmann::json& object, R& record) {
        // Starting from a new record gives members missing from the JSON their initial values
        // rather than those of the record being replaced.
        R fresh;
        ReadInto(object, fresh);
        record = std::move(fresh);
    }
};

namespace Detail {

template <class K>
void WriteKey(JsonWriter& writer, const K& key) {
    // JSON object keys are always texts, so an integer key 42 is written as "42" and ReadKey turns
    // it back.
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
        // from_chars stops at the first character it cannot use, so the end is compared as well:
        // "12a" would otherwise pass as 12. An empty text, a leading space or plus sign, and a
        // number too large for K are refused too.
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
            // Entries that are null are dropped, not stored as default values.
            if (item.is_null()) continue;
            V value{};
            StoredValue<V>::Read(item, value);
            // Writes to the inner map directly, so loading reports no change. Different names can
            // give one integer key; "07" and "7" both mean 7, and the one visited later wins.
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
            // Null elements are skipped, so later items move up: [1, null, 3] loads as 1, 3.
            if (item.is_null()) continue;
            // The element is appended with its default value and read in place, so T must be
            // default constructible.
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
        // Fills the inner vector rather than calling Add, which would raise the local version for
        // each item loaded.
        StoredValue<std::vector<T>>::Read(array, fresh._items);
        list = std::move(fresh);
    }
};

template <class Self>
void StorageSection<Self>::WriteJson(JsonWriter& writer) const {
    // The cast is valid because a section passes itself as Self, as in
    // StorageSection<StorageMarketing>.
    StoredValue<Self>::Write(writer, static_cast<const Self&>(*this));
}

template <class Self>
void StorageSection<Self>::ReadJson(const nlohmann::json& object) {
    // Uses ReadInto, not Read, so the section is filled in place and members the JSON lacks keep
    // their present values instead of returning to their initial ones.
    StoredValue<Self>::ReadInto(object, static_cast<Self&>(*this));
}

}  // namespace DadodeZOZ::Save
