#pragma once
// Operations on scene objects that any code may call. Main thread only.
//
// Destroy ends an object (with its children) or a component at the end of
// the current frame; until then it keeps working and its handles still read
// as set. DestroyImmediate ends it at once. Either way OnDisable and
// OnDestroy run, routines hosted there stop, and every handle to it reads as
// none afterwards.
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine {

// A none handle is ignored. A Transform cannot be destroyed (error on the console).
void Destroy(Handle<GameObject> object);
void Destroy(Handle<Component> component);
void DestroyImmediate(Handle<GameObject> object);
void DestroyImmediate(Handle<Component> component);

// Keeps a root object (and its children) alive across single scene loads by
// moving it to the "DontDestroyOnLoad" scene. A child object is refused with a warning.
void DontDestroyOnLoad(Handle<GameObject> object);

// A copy of `original` and its children, named "<name>(Clone)", as the last
// child of `parent` or, without one, at the root of the active scene. Each
// component is made anew with the original's serialized fields; Awake and
// OnEnable run on the copies that are active. None when `original` is none.
Handle<GameObject> Instantiate(Handle<GameObject> original, Transform* parent = nullptr);
// An object made from a template, placed the same way. FormatException when
// the template is malformed.
Handle<GameObject> Instantiate(const ObjectTemplate& source, Transform* parent = nullptr);

// The first component of type T on an object active in the hierarchy
// (scenes in load order, objects depth first), or none.
template <class T>
Handle<T> FindObjectOfType() {
    Component* found =
        Detail::SceneRuntime::FindActiveComponent([](Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
    return Handle<T>(dynamic_cast<T*>(found));
}

}  // namespace Engine
