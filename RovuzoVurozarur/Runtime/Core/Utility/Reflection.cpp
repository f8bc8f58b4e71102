#include "RovuzoVurozarur/Runtime/Core/Utility/Reflection.h"

#include <algorithm>
#include <span>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/ReflectionMembers.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur::Utility::Reflection {

Engine::Member Detail::Describe(std::string name, Engine::Member::Kind kind, bool isStatic, Access access) {
    Engine::Member member;
    member.Name = std::move(name);
    member.MemberKind = kind;
    member.IsStatic = isStatic;
    member.IsPublic = access == Access::Public;
    member.IsPrivate = access == Access::Private;
    return member;
}

namespace {

using Kind = Engine::Member::Kind;
using Detail::Instance;

struct Found {
    const Engine::Member* member;
    const Engine::Type* declaringType;
};

bool SameSignature(const Engine::Member& a, const Engine::Member& b) {
    return a.MemberKind == Kind::Property ? a.ValueType == b.ValueType : a.Parameters == b.Parameters;
}

// The type's own members of that kind, then those it inherits, nearest base first.
std::vector<Found> FullSet(const Engine::Type& type, Kind kind) {
    std::vector<Found> set;
    for (const Engine::Type* declaring = &type; declaring; declaring = declaring->BaseType()) {
        const bool inherited = declaring != &type;
        for (const Engine::Member& member : declaring->Members()) {
            if (member.MemberKind != kind) continue;
            if (inherited && (member.IsStatic || member.IsPrivate)) continue;
            auto redeclares = [&](const Found& f) {
                return f.member->Name == member.Name && SameSignature(*f.member, member);
            };
            if (kind != Kind::Field && std::any_of(set.begin(), set.end(), redeclares)) continue;
            set.push_back({&member, declaring});
        }
    }
    return set;
}

std::vector<Found> StaticSet(const Engine::Type& type, Kind kind) {
    std::vector<Found> set;
    for (const Engine::Member& member : type.Members())
        if (member.MemberKind == kind && member.IsStatic) set.push_back({&member, &type});
    return set;
}

// Fields: the most derived of that name. Methods and properties: the only one.
const Found* Lookup(const std::vector<Found>& set, std::string_view name) {
    const Found* found = nullptr;
    if (name.empty()) return nullptr;
    for (const Found& candidate : set) {
        if (candidate.member->Name != name) continue;
        if (candidate.member->MemberKind == Kind::Field) return &candidate;
        if (found) throw Engine::InvalidOperationException("Ambiguous match found for '" + std::string(name) + "'.");
        found = &candidate;
    }
    return found;
}

const Found& Require(const std::vector<Found>& set, std::string_view name, const char* message,
                     const Engine::Type& named) {
    const Found* found = Lookup(set, name);
    if (!found) throw Engine::NullReferenceException(Text::Format(message, named.FullName(), std::string(name)));
    return *found;
}

void RequireObject(const Instance& obj) {
    if (!obj.object) throw Engine::NullReferenceException("Obj is invalid !");
}
void RequireType(const Engine::Type* type) {
    if (!type) throw Engine::ArgumentNullException("Type is invalid !");
}
void RequireName(std::string_view name, const char* message) {
    if (name.empty()) throw Engine::ArgumentNullException(message);
}
// The unchecked operations meet a missing type as any null reference.
const Engine::Type& Dereference(const Engine::Type* type) {
    if (!type) throw Engine::NullReferenceException();
    return *type;
}

// Where the member's accessors expect the object: its declaring-type subobject; none for statics.
void* Target(const Found& found, const Instance& obj) {
    if (found.member->IsStatic) return nullptr;
    if (!obj.object)
        throw Engine::InvalidOperationException("Non-static member '" + found.member->Name + "' requires a target.");
    void* target = obj.type->UpCast(obj.object, *found.declaringType);
    if (!target) throw Engine::ArgumentException("Object does not match target type.");
    return target;
}

std::any Read(const Found& found, const Instance& obj) {
    if (!found.member->Invoke) throw Engine::ArgumentException("Property get method not found.");
    return found.member->Invoke(Target(found, obj), {});
}

void Write(const Found& found, const Instance& obj, std::any value) {
    if (!found.member->Set)
        throw Engine::ArgumentException(found.member->MemberKind == Kind::Field ? "Cannot set a constant field."
                                                                                : "Property set method not found.");
    found.member->Set(Target(found, obj), std::move(value));
}

std::any Call(const Found& found, const Instance& obj, std::vector<std::any>& parameters) {
    if (!found.member->Invoke)
        throw Engine::InvalidOperationException("Method '" + found.member->Name + "' cannot be invoked.");
    return found.member->Invoke(Target(found, obj), std::span<std::any>(parameters));
}

constexpr const char* kMethodNotFound = "Type : {0} can not find method : {1} !";
constexpr const char* kPropNotFound = "Type : {0} can not find prop: {1} !";
constexpr const char* kPropertyNotFound = "Type : {0} can not find property: {1} !";
constexpr const char* kFieldNotFound = "Type : {0} can not find field: {1} !";

std::unordered_map<std::string, const Engine::Type*> NameAndTypeMapping(const Engine::Type* type, Kind kind) {
    std::unordered_map<std::string, const Engine::Type*> mapping;
    for (const Found& found : FullSet(Dereference(type), kind))
        if (!mapping.emplace(found.member->Name, found.member->ValueType).second)
            throw Engine::ArgumentException("An item with the same key has already been added. Key: " +
                                            found.member->Name);
    return mapping;
}

std::vector<std::string> Names(const Engine::Type* type, Kind kind) {
    std::vector<std::string> names;
    for (const Found& found : FullSet(Dereference(type), kind)) names.push_back(found.member->Name);
    return names;
}

}  // namespace

std::any Detail::InvokeMethod(Instance obj, std::string_view methodName, std::vector<std::any>& parameters) {
    RequireObject(obj);
    RequireName(methodName, "MethodName is invalid !");
    const Engine::Type* baseType = obj.type->BaseType();
    if (!baseType) throw Engine::ArgumentNullException("BaseType is invalid !");
    return Call(Require(FullSet(*baseType, Kind::Method), methodName, kMethodNotFound, *obj.type), obj, parameters);
}

std::any Detail::InvokeMethod(const Engine::Type* type, Instance obj, std::string_view methodName,
                              std::vector<std::any>& parameters) {
    RequireType(type);
    RequireObject(obj);
    RequireName(methodName, "MethodName is invalid !");
    return Call(Require(FullSet(*type, Kind::Method), methodName, kMethodNotFound, *type), obj, parameters);
}

void Detail::SetPropertyValue(Instance obj, std::string_view propertyName, std::any newValue) {
    RequireObject(obj);
    RequireName(propertyName, "PropertyName is invalid !");
    Write(Require(FullSet(*obj.type, Kind::Property), propertyName, kPropNotFound, *obj.type), obj,
          std::move(newValue));
}

void Detail::SetPropertyValue(const Engine::Type* type, Instance obj, std::string_view propertyName, std::any value) {
    RequireType(type);
    RequireObject(obj);
    RequireName(propertyName, "PropertyName is invalid !");
    Write(Require(FullSet(*type, Kind::Property), propertyName, kPropNotFound, *type), obj, std::move(value));
}

void Detail::SetFieldValue(const Engine::Type* type, Instance obj, std::string_view fieldName, std::any value) {
    RequireType(type);
    RequireName(fieldName, "FieldName is invalid !");
    Write(Require(FullSet(*type, Kind::Field), fieldName, kFieldNotFound, *type), obj, std::move(value));
}

void SetFieldValue(const Engine::Type* type, std::nullptr_t, std::string_view fieldName, std::any value) {
    Detail::SetFieldValue(type, Instance{}, fieldName, std::move(value));
}

void Detail::SetFieldValue(Instance obj, std::string_view fieldName, std::any value) {
    RequireObject(obj);
    RequireName(fieldName, "FieldName is invalid !");
    Write(Require(FullSet(*obj.type, Kind::Field), fieldName, kFieldNotFound, *obj.type), obj, std::move(value));
}

std::any Detail::GetPropertyValue(Instance obj, std::string_view propertyName) {
    RequireObject(obj);
    RequireName(propertyName, "PropertyName is invalid !");
    return Read(Require(FullSet(*obj.type, Kind::Property), propertyName, kPropertyNotFound, *obj.type), obj);
}

std::any GetNonInstancePropertyValue(const Engine::Type* type, std::string_view propertyName) {
    const Engine::Type& searched = Dereference(type);
    return Read(Require(StaticSet(searched, Kind::Property), propertyName, kPropertyNotFound, searched), Instance{});
}

const Engine::Member& GetProperty(const Engine::Type* type, std::string_view propertyName) {
    const Engine::Type& searched = Dereference(type);
    return *Require(FullSet(searched, Kind::Property), propertyName, kPropertyNotFound, searched).member;
}

std::any Detail::GetFieldValue(Instance obj, std::string_view fieldName) {
    RequireObject(obj);
    RequireName(fieldName, "FieldName is invalid !");
    return Read(Require(FullSet(*obj.type, Kind::Field), fieldName, kFieldNotFound, *obj.type), obj);
}

std::vector<std::string> GetTypeAllFields(const Engine::Type* type) { return Names(type, Kind::Field); }

std::vector<std::string> GetTypeAllProperties(const Engine::Type* type) { return Names(type, Kind::Property); }

std::unordered_map<std::string, const Engine::Type*> GetTypeFieldsNameAndTypeMapping(const Engine::Type* type) {
    return NameAndTypeMapping(type, Kind::Field);
}

std::unordered_map<std::string, const Engine::Type*> GetTypePropertyNameAndTypeMapping(const Engine::Type* type) {
    return NameAndTypeMapping(type, Kind::Property);
}

}  // namespace RovuzoVurozarur::Utility::Reflection
