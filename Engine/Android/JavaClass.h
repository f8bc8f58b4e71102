#pragma once
// A class of the Android Java runtime, for its static methods and fields:
//   int sdk = JavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT");
//   JavaObject activity = JavaClass(PlayerActivityClass).GetStatic<JavaObject>("currentActivity");
// Nested classes are named with '$' as Java names them. Methods resolve as
// JavaObject describes; a class the device does not have throws
// JavaException ("java.lang.ClassNotFoundException: <name>") on construction.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Android/JavaObject.h"

namespace Engine::Android {

// The engine's player activity; its static field "currentActivity" is the
// app's running activity, where every Android call starts.
inline constexpr char PlayerActivityClass[] = "engine.android.PlayerActivity";

namespace Detail {
struct JavaClassDef;
JavaValue CallStatic(const JavaClassDef& javaClass, std::string_view method, JavaType result,
                     std::vector<JavaValue> args);
JavaValue GetStaticField(const JavaClassDef& javaClass, std::string_view field, JavaType type);
}  // namespace Detail

class JavaClass {
public:
    explicit JavaClass(std::string_view className);

    template <class T = void, class... Args>
    T CallStatic(std::string_view method, Args&&... args) const {
        return Detail::FromJavaValue<T>(Detail::CallStatic(*_class, method, Detail::JavaTypeOf<T>(),
                                                           {Detail::ToJavaValue(std::forward<Args>(args))...}));
    }
    template <class T>
    T GetStatic(std::string_view field) const {
        return Detail::FromJavaValue<T>(Detail::GetStaticField(*_class, field, Detail::JavaTypeOf<T>()));
    }

    const std::string& Name() const;

private:
    const Detail::JavaClassDef* _class;
};

}  // namespace Engine::Android
