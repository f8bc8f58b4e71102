#pragma once
// A reference to an object of the Android Java runtime, and the values that
// cross the bridge.
//
// Calls are made by Java name, as the Java code would make them:
//   JavaObject info = packageManager.Call<JavaObject>("getPackageInfo", packageName, 0);
//   int versionCode = info.Get<int>("versionCode");
// The Java method is chosen by name, by the argument types and by the result
// type asked for, the way the runtime resolves a method signature:
// bool is boolean, a 32-bit integer is int, a 64-bit integer is long, float
// is float, text is String, a JavaObject is an object and nullptr is a null
// reference. So `vibrator.Call("vibrate", 50)` looks for vibrate(int) and
// fails with java.lang.NoSuchMethodError; `vibrate(int64_t{50})` finds
// vibrate(long). A Java exception, or a method or field that does not
// resolve, is thrown as JavaException. A null String result reads as an
// empty text, a null object result as a null JavaObject.
//
// Threading: calls may come from any thread, as through the runtime's own
// bridge; the objects themselves are not synchronised.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine::Android {

namespace Detail {
struct JavaInstance;
class JavaAccess;
}  // namespace Detail

class JavaObject {
public:
    // The null reference.
    JavaObject() = default;
    // Creates an object with the constructor of `className` that takes `args`.
    template <class... Args>
    explicit JavaObject(std::string_view className, Args&&... args);

    // Calls the instance method `method`; T is the Java result type (void by default).
    template <class T = void, class... Args>
    T Call(std::string_view method, Args&&... args) const;
    // Reads the public instance field `field` of Java type T.
    template <class T>
    T Get(std::string_view field) const;

    bool IsNull() const { return _instance == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    // The dotted Java class name; empty for the null reference.
    std::string ClassName() const;

private:
    friend class Detail::JavaAccess;
    explicit JavaObject(std::shared_ptr<Detail::JavaInstance> instance) : _instance(std::move(instance)) {}

    std::shared_ptr<Detail::JavaInstance> _instance;
};

// One value crossing the bridge; monostate is the null reference.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, JavaObject>;

namespace Detail {

enum class JavaType { Void, Boolean, Int, Long, Float, String, Object };

template <class T>
constexpr JavaType JavaTypeOf() {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<D>)
        return JavaType::Void;
    else if constexpr (std::is_same_v<D, bool>)
        return JavaType::Boolean;
    else if constexpr (std::is_integral_v<D> && sizeof(D) == 4)
        return JavaType::Int;
    else if constexpr (std::is_integral_v<D> && sizeof(D) == 8)
        return JavaType::Long;
    else if constexpr (std::is_same_v<D, float>)
        return JavaType::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return JavaType::String;
    else if constexpr (std::is_same_v<D, JavaObject>)
        return JavaType::Object;
    else
        static_assert(sizeof(D) == 0, "no Java type for this C++ type");
}

template <class A>
JavaValue ToJavaValue(A&& value) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, std::nullptr_t>)
        return std::monostate{};
    else if constexpr (std::is_convertible_v<A&&, std::string_view>)
        return std::string(std::string_view(value));
    else if constexpr (JavaTypeOf<D>() == JavaType::Int)
        return static_cast<std::int32_t>(value);
    else if constexpr (JavaTypeOf<D>() == JavaType::Long)
        return static_cast<std::int64_t>(value);
    else
        return JavaValue(std::forward<A>(value));
}

template <class T>
T FromJavaValue(JavaValue&& value) {
    // The call resolved against T, so the value has T's Java type or is null.
    if constexpr (std::is_void_v<T>)
        return;
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JavaObject>)
        return std::holds_alternative<T>(value) ? std::get<T>(std::move(value)) : T{};
    else if constexpr (JavaTypeOf<T>() == JavaType::Int)
        return static_cast<T>(std::get<std::int32_t>(value));
    else if constexpr (JavaTypeOf<T>() == JavaType::Long)
        return static_cast<T>(std::get<std::int64_t>(value));
    else
        return std::get<T>(value);
}

// The bridge's entry points; they throw JavaException.
JavaObject NewObject(std::string_view className, std::vector<JavaValue> args);
JavaValue CallInstance(const JavaObject& self, std::string_view method, JavaType result, std::vector<JavaValue> args);
JavaValue GetInstanceField(const JavaObject& self, std::string_view field, JavaType type);

}  // namespace Detail

template <class... Args>
JavaObject::JavaObject(std::string_view className, Args&&... args)
    : JavaObject(Detail::NewObject(className, {Detail::ToJavaValue(std::forward<Args>(args))...})) {}

template <class T, class... Args>
T JavaObject::Call(std::string_view method, Args&&... args) const {
    return Detail::FromJavaValue<T>(Detail::CallInstance(*this, method, Detail::JavaTypeOf<T>(),
                                                         {Detail::ToJavaValue(std::forward<Args>(args))...}));
}

template <class T>
T JavaObject::Get(std::string_view field) const {
    return Detail::FromJavaValue<T>(Detail::GetInstanceField(*this, field, Detail::JavaTypeOf<T>()));
}

}  // namespace Engine::Android
