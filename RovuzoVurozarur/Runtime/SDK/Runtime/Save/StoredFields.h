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
// This header declares the tables and leaves the JSON library out, since
// every section's header includes it. The value kinds and the members of
// StorageSection live in StoredFields-inl.h: the file that defines a record's
// StoredFields() includes it, and a section's .cpp instantiates its
// StorageSection there (`template class StorageSection<StorageMarketing>;`),
// which its header announces with `extern template`.
//
// Thread safety: the tables are built once (static locals) and read-only.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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

// Reads `value` into `member`, naming the member in a FormatException.
template <class R, class T>
void ReadMember(std::string_view name, const nlohmann::json& value, T& member);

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

// The base of every section: serialises, loads and resets Self through
// Self::StoredFields(). WriteJson and ReadJson are in StoredFields-inl.h.
template <class Self>
class StorageSection : public StorageBase {
public:
    void WriteJson(JsonWriter& writer) const override;
    void ReadJson(const nlohmann::json& object) override;
    void ResetProperties() override {
        for (const auto& field : Self::StoredFields()) field->Reset(static_cast<Self&>(*this));
    }
};

}  // namespace DadodeZOZ::Save
