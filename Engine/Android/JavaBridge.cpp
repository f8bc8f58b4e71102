// Resolving calls against the device's class tables, as the Java runtime
// resolves a signature: by name, static or not, argument types and result type.
#include <algorithm>
#include <utility>

#include "Engine/Android/Detail/DeviceState.h"
#include "Engine/Android/Detail/JavaClassModel.h"
#include "Engine/Android/JavaClass.h"
#include "Engine/Android/JavaException.h"

namespace Engine::Android {
namespace Detail {
namespace {

// Builds the form a class takes inside a JVM signature: "android.os.Vibrator" becomes
// "Landroid/os/Vibrator;". Only dots are replaced, so a nested class keeps its '$'.
std::string ClassDescriptor(std::string_view className) {
    std::string slashed(className);
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    return "L" + slashed + ";";
}

// className is read for Object alone; its default serves a null argument, which carries no class
// of its own.
std::string TypeDescriptor(JavaType type, std::string_view className = "java.lang.Object") {
    switch (type) {
        case JavaType::Void: return "V";
        case JavaType::Boolean: return "Z";
        case JavaType::Int: return "I";
        case JavaType::Long: return "J";
        case JavaType::Float: return "F";
        case JavaType::String: return "Ljava/lang/String;";
        case JavaType::Object: return ClassDescriptor(className);
    }
    return "V";
}

// Describes the value by the alternative it holds, for the error text of ResolveMethod. A null
// reference shows as Object here, although Accepts lets it match a String parameter too.
std::string ArgumentDescriptor(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return TypeDescriptor(JavaType::Object); }
        std::string operator()(bool) const { return TypeDescriptor(JavaType::Boolean); }
        std::string operator()(std::int32_t) const { return TypeDescriptor(JavaType::Int); }
        std::string operator()(std::int64_t) const { return TypeDescriptor(JavaType::Long); }
        std::string operator()(float) const { return TypeDescriptor(JavaType::Float); }
        std::string operator()(const std::string&) const { return TypeDescriptor(JavaType::String); }
        std::string operator()(const JavaObject& object) const {
            return TypeDescriptor(JavaType::Object, object.ClassName());
        }
    };
    return std::visit(Visitor{}, value);
}

// The search does not climb from class to class: a supertype counts only if from.Supertypes lists
// it, so indirect ones have to be in that list as well.
bool IsAssignable(const JavaClassDef& from, std::string_view to) {
    return to == "java.lang.Object" || from.Name == to ||
           std::find(from.Supertypes.begin(), from.Supertypes.end(), to) != from.Supertypes.end();
}

// Compares one argument with one parameter without any widening: a 32-bit 50 fits an int parameter
// but not a long one. Overload choice depends on this strictness.
bool Accepts(const JavaParam& param, const JavaValue& value) {
    switch (param.Type) {
        case JavaType::Boolean: return std::holds_alternative<bool>(value);
        case JavaType::Int: return std::holds_alternative<std::int32_t>(value);
        case JavaType::Long: return std::holds_alternative<std::int64_t>(value);
        case JavaType::Float: return std::holds_alternative<float>(value);
        case JavaType::String:
            // Null fits the reference types, String and Object, and none of the primitive ones.
            return std::holds_alternative<std::monostate>(value) || std::holds_alternative<std::string>(value);
        case JavaType::Object:
            if (std::holds_alternative<std::monostate>(value)) return true;
            if (auto* object = std::get_if<JavaObject>(&value); object && *object)
                return IsAssignable(*JavaAccess::Instance(*object)->Class, param.ClassName);
            return false;
        case JavaType::Void: return false;
    }
    return false;
}

int SdkInt() { return CurrentProfile().SdkInt; }

// Takes the first match in table order and does not rank overloads. If null is passed where both a
// String and an Object overload exist, the one listed earlier in Methods is chosen. The result is
// compared by JavaType alone, so the class of an object result plays no part.
const JavaMethod& ResolveMethod(const JavaClassDef& javaClass, std::string_view name, bool isStatic, JavaType result,
                                const std::vector<JavaValue>& args) {
    const int sdk = SdkInt();
    for (const JavaMethod& method : javaClass.Methods) {
        // A method newer than the device is passed over as if it did not exist: with MinSdk 26 and
        // an SDK of 25 the call can end in NoSuchMethodError.
        if (method.Name != name || method.IsStatic != isStatic || method.MinSdk > sdk) continue;
        // The size test has to come before std::equal below, which is given no end for args and
        // would read past a shorter list.
        if (method.Result.Type != result || method.Params.size() != args.size()) continue;
        if (std::equal(method.Params.begin(), method.Params.end(), args.begin(), Accepts)) return method;
    }
    // Reached only when nothing matched. The signature comes from the call and not from the table:
    // one int argument and a void result give "(I)V".
    std::string signature = "(";
    for (const JavaValue& arg : args) signature += ArgumentDescriptor(arg);
    signature += ")" + TypeDescriptor(result);
    throw JavaException("java.lang.NoSuchMethodError",
                        std::string(isStatic ? "no static method \"" : "no non-static method \"") +
                            ClassDescriptor(javaClass.Name) + "." + std::string(name) + signature + "\"");
}

// Name, static flag and type must all agree, so reading an existing int field as long fails just
// like a misspelt name.
const JavaField& ResolveField(const JavaClassDef& javaClass, std::string_view name, bool isStatic, JavaType type) {
    for (const JavaField& field : javaClass.Fields)
        if (field.Name == name && field.IsStatic == isStatic && field.Type.Type == type) return field;
    throw JavaException("java.lang.NoSuchFieldError", "no \"" + TypeDescriptor(type) + "\" field \"" +
                                                          std::string(name) + "\" in class \"" +
                                                          ClassDescriptor(javaClass.Name) + "\" or its superclasses");
}

// A class that is unknown and one newer than the device's SDK fail in the same way. Callers keep
// the address of the result in objects and in JavaClass, so a definition must outlive both.
const JavaClassDef& AvailableClass(std::string_view className) {
    const JavaClassDef* javaClass = FindClassDef(className);
    if (!javaClass || javaClass->MinSdk > SdkInt())
        throw JavaException("java.lang.ClassNotFoundException", std::string(className));
    return *javaClass;
}

// Common path of constructors, instance calls and static calls. A null self means a static call,
// so callers with an instance method must reject null first, or a static method would be looked up
// instead.
JavaValue Invoke(const JavaClassDef& javaClass, const JavaObject& self, std::string_view name, JavaType result,
                 std::vector<JavaValue> args) {
    // Runs before resolution, so a call that then fails with NoSuchMethodError has passed through
    // here too.
    EnterCall(javaClass.Name + "." + std::string(name));
    const JavaMethod& method = ResolveMethod(javaClass, name, self.IsNull(), result, args);
    return method.Body(self, args);
}

}  // namespace

// Creates the instance without running a constructor; NewObject adds that step. An unavailable
// class throws before an instance exists.
JavaObject MakeObject(std::string_view className, std::any state) {
    return JavaAccess::Wrap(std::make_shared<JavaInstance>(JavaInstance{&AvailableClass(className), std::move(state)}));
}

// The object is made first because "<init>" is resolved as a non-static void method and needs it
// as self. If no constructor matches, the exception leaves and the object is released.
JavaObject NewObject(std::string_view className, std::vector<JavaValue> args) {
    JavaObject object = MakeObject(className);
    Invoke(*JavaAccess::Instance(object)->Class, object, "<init>", JavaType::Void, std::move(args));
    return object;
}

// The null test guards both the dereference of the instance and Invoke, which would take a null
// self for a static call.
JavaValue CallInstance(const JavaObject& self, std::string_view method, JavaType result, std::vector<JavaValue> args) {
    if (self.IsNull())
        throw JavaException("java.lang.NullPointerException", "Attempt to invoke virtual method '" +
                                                                  std::string(method) + "' on a null object reference");
    return Invoke(*JavaAccess::Instance(self)->Class, self, method, result, std::move(args));
}

JavaValue CallStatic(const JavaClassDef& javaClass, std::string_view method, JavaType result,
                     std::vector<JavaValue> args) {
    return Invoke(javaClass, JavaObject(), method, result, std::move(args));
}

// Reads the field straight from the class of the object; unlike a method call, this does not go
// through EnterCall.
JavaValue GetInstanceField(const JavaObject& self, std::string_view field, JavaType type) {
    if (self.IsNull())
        throw JavaException("java.lang.NullPointerException",
                            "Attempt to read from field '" + std::string(field) + "' on a null object reference");
    return ResolveField(*JavaAccess::Instance(self)->Class, field, false, type).Read(self);
}

JavaValue GetStaticField(const JavaClassDef& javaClass, std::string_view field, JavaType type) {
    return ResolveField(javaClass, field, true, type).Read(JavaObject());
}

}  // namespace Detail

std::string JavaObject::ClassName() const { return _instance ? _instance->Class->Name : std::string(); }

// The lookup happens once, here. Since a missing class throws, _class is never null afterwards,
// and the static calls and Name dereference it unchecked.
JavaClass::JavaClass(std::string_view className) : _class(&Detail::AvailableClass(className)) {}

const std::string& JavaClass::Name() const { return _class->Name; }

}  // namespace Engine::Android
