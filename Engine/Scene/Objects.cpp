/*
 * Turns calls on handles into SceneRuntime operations, doing nothing for a none handle. Both
 * Instantiate forms build a detached tree through SceneDocument and then share PlaceCopy, so a
 * failure while building happens before any scene is touched.
 */
#include "Engine/Scene/Objects.h"

#include "Engine/Console/Console.h"
#include "Engine/Scene/SceneDocument.h"

namespace Engine {

void Destroy(Handle<GameObject> object) {
    if (GameObject* o = object.Get()) Detail::SceneRuntime::RequestDestroy(*o);
}

void Destroy(Handle<Component> component) {
    if (Component* c = component.Get()) Detail::SceneRuntime::RequestDestroy(*c);
}

void DestroyImmediate(Handle<GameObject> object) {
    if (GameObject* o = object.Get()) Detail::SceneRuntime::DestroyNow(*o);
}

void DestroyImmediate(Handle<Component> component) {
    if (Component* c = component.Get()) Detail::SceneRuntime::DestroyNow(*c);
}

void DontDestroyOnLoad(Handle<GameObject> object) {
    GameObject* o = object.Get();
    if (!o) return;
    if (o->transform().Parent()) {
        Console::Warning("DontDestroyOnLoad only works for root GameObjects: '" + o->Name() + "' is not one.");
        return;
    }
    Detail::SceneRuntime::MoveToScene(*o, Detail::SceneRuntime::KeepAliveScene());
}

namespace {
Handle<GameObject> PlaceCopy(Detail::DetachedObject copy, Transform* parent) {
    // Taken before placing, which can run Awake: if that destroys the object, the handle reads as
    // none where a raw pointer would dangle.
    Handle<GameObject> handle(copy.get());
    // A copy with a parent joins the parent's scene, even when another scene is active.
    Detail::SceneData& scene = parent ? *Detail::SceneRuntime::FindScene(parent->gameObject().scene().handle())
                                      : Detail::SceneRuntime::ActiveScene();
    Detail::SceneRuntime::Place(*copy.release(), scene, parent);
    return handle;
}
}  // namespace

Handle<GameObject> Instantiate(Handle<GameObject> original, Transform* parent) {
    GameObject* o = original.Get();
    if (!o) return nullptr;
    Detail::DetachedObject copy = Detail::SceneDocument::CloneObject(*o);
    // Renamed while still detached, so Awake already sees "Hero(Clone)" for an original named
    // "Hero".
    copy->SetName(o->Name() + "(Clone)");
    return PlaceCopy(std::move(copy), parent);
}

Handle<GameObject> Instantiate(const ObjectTemplate& source, Transform* parent) {
    return PlaceCopy(Detail::SceneDocument::ReadObject(source.Document(), source.Origin()), parent);
}

}  // namespace Engine
