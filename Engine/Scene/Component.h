#pragma once
// A piece of behaviour or data attached to a GameObject.
//
// The engine calls the lifecycle hooks below on the main thread:
//
//   Awake          once, when the object is first active (at once when the
//                  component is added to an active object)
//   OnEnable       each time the component becomes active and enabled
//   Start          once, before its first Update; a component that becomes
//                  active during a frame's Update stage starts in the next frame
//   FixedUpdate    every fixed step, once started
//   Update         every frame, once started
//   LateUpdate     every frame after every Update, once started
//   OnDisable      each time it stops being active and enabled, and before OnDestroy
//   OnDestroy      once, when it is destroyed, if Awake ran
//   OnApplicationPause(paused), OnApplicationQuit
//                  to every component of an active object
//
// Override only the hooks you use: a per-frame hook that a class does not
// override is never called, so idle components cost nothing per frame (see
// ENGINE_REGISTER_COMPONENT). An exception thrown by a hook is logged to the
// console and the engine goes on with the next callback.
//
// Components are made by GameObject::AddComponent or from scene files (by
// registered type name) and live until they or their object are destroyed;
// code keeps Handle<T>, never raw pointers across frames.
#include <cstdint>

#include "Engine/Scene/Handle.h"
#include "Engine/Scene/TrackedObject.h"

namespace Engine {

class GameObject;
class Transform;
class FieldSerializer;

namespace Detail {
class SceneRuntime;
}

class Component : public TrackedObject {
public:
    // A component never outlives its object.
    // Properties read Name() / SetName(v); gameObject() and transform() stay lower
    // case: a member named GameObject or Transform would hide that type in the class.
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Destroy was asked for and takes effect at the end of the frame.
    bool IsDestroyRequested() const { return _destroyRequested; }

    // The serialized fields that scene and template files hold and that
    // Instantiate copies; one method serves reading and writing:
    //   void SerializeFields(FieldSerializer& f) override { f.Field("speed", _speed); }
    virtual void SerializeFields(FieldSerializer& fields);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

protected:
    Component();

    bool EnabledFlag() const { return _enabled; }
    // Behaviour's enabled switch goes through here so the engine sees it.
    void ChangeEnabled(bool enabled);

private:
    friend class GameObject;
    friend class Detail::SceneRuntime;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;  // OnEnable ran without its OnDisable yet
    bool _destroyRequested = false;
    bool _destroying = false;
    std::uint8_t _hooks = 0;                       // per-frame hooks the class overrides
    std::int32_t _listSlot[4] = {-1, -1, -1, -1};  // positions in the engine's call lists
};

}  // namespace Engine
