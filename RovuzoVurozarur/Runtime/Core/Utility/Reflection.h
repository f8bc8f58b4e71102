#pragma once
// Utility::Reflection: members of an object or a type reached by name at run
// time, over the members that classes register in the engine's type registry
// (ReflectionMembers.h builds them).
//
// A lookup runs over the full set of a type: every member the type declares,
// plus the instance members it inherits that are not private to the base that
// declares them; static members of bases are not in it. A method or property
// that a derived type redeclares with the same signature counts once (the most
// derived); fields never merge, and of same-named fields the most derived is
// found. A name matching several methods or properties is ambiguous
// (Engine::InvalidOperationException). Names match exactly; an empty name
// matches nothing. Listings give the type's own members in registration order,
// then its base's, up the chain.
//
// Failures throw the platform's kinds with fixed texts: a missing object
// Engine::NullReferenceException "Obj is invalid !", a missing type or name
// Engine::ArgumentNullException ("Type is invalid !", "MethodName is invalid
// !", ...), a member not found Engine::NullReferenceException ("Type : {0} can
// not find method : {1} !", ...). Errors of the access itself (arguments,
// exceptions of the member, a property without getter or setter) pass
// through. Nothing is cached or logged.
//
// An object is any pointer to a registered class; its run-time type is its
// dynamic type when the class is polymorphic. Thread safety: as safe as the
// members reached.
#include <any>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur::Utility::Reflection {

namespace Detail {

// An object seen through the registry: its most derived address and type.
struct Instance {
    void* object = nullptr;
    const Engine::Type* type = nullptr;
};

template <class T>
Instance InstanceOf(T* obj) {
    auto* mutableObj = const_cast<std::remove_cv_t<T>*>(obj);
    if (!mutableObj) return {};
    if constexpr (std::is_polymorphic_v<T>)
        return {dynamic_cast<void*>(mutableObj), &Engine::TypeOfObject(*mutableObj)};
    else
        return {mutableObj, &Engine::TypeOf<std::remove_cv_t<T>>()};
}

std::any InvokeMethod(Instance obj, std::string_view methodName, std::vector<std::any>& parameters);
std::any InvokeMethod(const Engine::Type* type, Instance obj, std::string_view methodName,
                      std::vector<std::any>& parameters);
void SetPropertyValue(Instance obj, std::string_view propertyName, std::any newValue);
void SetPropertyValue(const Engine::Type* type, Instance obj, std::string_view propertyName, std::any value);
void SetFieldValue(const Engine::Type* type, Instance obj, std::string_view fieldName, std::any value);
void SetFieldValue(Instance obj, std::string_view fieldName, std::any value);
std::any GetPropertyValue(Instance obj, std::string_view propertyName);
std::any GetFieldValue(Instance obj, std::string_view fieldName);

}  // namespace Detail

// Calls method `methodName` found in the full set of the base type of obj's
// type (not obj's type itself), on obj; answers its result (empty for none).
// Also "BaseType is invalid !" when obj's type has no base.
template <class T>
std::any InvokeMethod(T* obj, std::string_view methodName, std::vector<std::any> parameters = {}) {
    return Detail::InvokeMethod(Detail::InstanceOf(obj), methodName, parameters);
}
// The method found in the full set of `type`; obj is required even for a static one.
template <class T>
std::any InvokeMethod(const Engine::Type* type, T* obj, std::string_view methodName,
                      std::vector<std::any> parameters = {}) {
    return Detail::InvokeMethod(type, Detail::InstanceOf(obj), methodName, parameters);
}

template <class T>
void SetPropertyValue(T* obj, std::string_view propertyName, std::any newValue) {
    Detail::SetPropertyValue(Detail::InstanceOf(obj), propertyName, std::move(newValue));
}
template <class T>
void SetPropertyValue(const Engine::Type* type, T* obj, std::string_view propertyName, std::any value) {
    Detail::SetPropertyValue(type, Detail::InstanceOf(obj), propertyName, std::move(value));
}

// The one operation that takes no object for a static member (pass nullptr).
template <class T>
void SetFieldValue(const Engine::Type* type, T* obj, std::string_view fieldName, std::any value) {
    Detail::SetFieldValue(type, Detail::InstanceOf(obj), fieldName, std::move(value));
}
void SetFieldValue(const Engine::Type* type, std::nullptr_t, std::string_view fieldName, std::any value);
template <class T>
void SetFieldValue(T* obj, std::string_view fieldName, std::any value) {
    Detail::SetFieldValue(Detail::InstanceOf(obj), fieldName, std::move(value));
}

template <class T>
std::any GetPropertyValue(T* obj, std::string_view propertyName) {
    return Detail::GetPropertyValue(Detail::InstanceOf(obj), propertyName);
}
// A static property that `type` declares itself, public or not.
std::any GetNonInstancePropertyValue(const Engine::Type* type, std::string_view propertyName);
// The property's registered descriptor.
const Engine::Member& GetProperty(const Engine::Type* type, std::string_view propertyName);

template <class T>
std::any GetFieldValue(T* obj, std::string_view fieldName) {
    return Detail::GetFieldValue(Detail::InstanceOf(obj), fieldName);
}

std::vector<std::string> GetTypeAllFields(const Engine::Type* type);
template <class T>
std::vector<std::string> GetTypeAllFields() {
    return GetTypeAllFields(&Engine::TypeOf<T>());
}
std::vector<std::string> GetTypeAllProperties(const Engine::Type* type);
template <class T>
std::vector<std::string> GetTypeAllProperties() {
    return GetTypeAllProperties(&Engine::TypeOf<T>());
}
// A name met twice (a field hiding a base's) throws Engine::ArgumentException.
std::unordered_map<std::string, const Engine::Type*> GetTypeFieldsNameAndTypeMapping(const Engine::Type* type);
std::unordered_map<std::string, const Engine::Type*> GetTypePropertyNameAndTypeMapping(const Engine::Type* type);

}  // namespace RovuzoVurozarur::Utility::Reflection
