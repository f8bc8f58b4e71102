#pragma once
// The stand-in's model of Java classes: each class of the device is a table
// of methods and public fields with their Java signatures, and each object an
// instance of one class with the native state its methods work on. The bridge
// resolves a call against these tables the way the runtime resolves a method
// signature. Internal to Engine/Android.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Android/JavaObject.h"

namespace Engine::Android::Detail {

struct JavaParam {
    JavaType Type;
    std::string ClassName = {};  // for Object: the class an argument must be assignable to
};

using JavaArgs = std::span<const JavaValue>;

struct JavaMethod {
    std::string Name;  // "<init>" for a constructor, which fills the new object's state
    bool IsStatic = false;
    std::vector<JavaParam> Params;
    JavaParam Result{JavaType::Void};
    int MinSdk = 1;  // absent on devices of a lower API level
    // `self` is the null reference for a static method.
    std::function<JavaValue(const JavaObject& self, JavaArgs args)> Body;
};

struct JavaField {
    std::string Name;
    bool IsStatic = false;
    JavaParam Type;
    std::function<JavaValue(const JavaObject& self)> Read;
};

struct JavaClassDef {
    std::string Name;  // dotted, nested classes with '$'
    int MinSdk = 1;
    std::vector<std::string> Supertypes;  // classes and interfaces its objects may be passed as
    std::vector<JavaMethod> Methods;
    std::vector<JavaField> Fields;
};

struct JavaInstance {
    const JavaClassDef* Class;
    std::any State;
};

class JavaAccess {
public:
    static JavaObject Wrap(std::shared_ptr<JavaInstance> instance) { return JavaObject(std::move(instance)); }
    static JavaInstance* Instance(const JavaObject& object) { return object._instance.get(); }
    template <class State>
    static State& StateOf(const JavaObject& object) {
        return std::any_cast<State&>(object._instance->State);
    }
};

// The device's classes, whatever its API level; null when there is no such class.
const JavaClassDef* FindClassDef(std::string_view name);
// A new object of a device class with the given state, made without a constructor call.
JavaObject MakeObject(std::string_view className, std::any state = {});

}  // namespace Engine::Android::Detail
