#include "Engine/Ui/EventSystem.h"

#include <vector>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneRuntime.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/IPointerClickHandler.h"

namespace Engine {

ENGINE_REGISTER_INTERFACE(IPointerClickHandler);

namespace {

// The active and enabled click handlers on `object`.
std::vector<Component*> ClickHandlersOn(const GameObject& object) {
    std::vector<Component*> handlers;
    for (int i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (c.IsActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(&c)) handlers.push_back(&c);
    }
    return handlers;
}

}  // namespace

std::optional<RaycastResult> EventSystem::RaycastTopmost(Vector2 screenPoint) {
    std::optional<RaycastResult> topmost;
    int topmostOrder = 0;
    // Visits in hierarchy order, so a later hit of the same order draws over the earlier one.
    Detail::SceneRuntime::FindActiveComponent([&](Component& c) {
        auto* graphic = dynamic_cast<Graphic*>(&c);
        if (!graphic || !graphic->RaycastTarget() || !graphic->IsActiveAndEnabled()) return false;
        Canvas* canvas = graphic->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled()) return false;
        if (topmost && canvas->SortingOrder() < topmostOrder) return false;
        Handle<Camera> camera = canvas->WorldCamera();
        std::optional<Vector2> point = Camera::ScreenToView(camera.Get(), screenPoint);
        if (!point || !graphic->Contains(*point)) return false;
        topmost = RaycastResult{Handle<Graphic>(graphic), camera};
        topmostOrder = canvas->SortingOrder();
        return false;
    });
    return topmost;
}

bool EventSystem::Click(Vector2 screenPoint, PointerButton button, int clickCount) {
    std::optional<RaycastResult> hit = RaycastTopmost(screenPoint);
    if (!hit) return false;
    std::vector<Component*> handlers;
    for (const Transform* t = &hit->Target->transform(); t && handlers.empty(); t = t->parent())
        handlers = ClickHandlersOn(t->gameObject());
    if (handlers.empty()) return false;

    const PointerEventData eventData{screenPoint, button, clickCount, hit->EventCamera};
    std::vector<Handle<Component>> targets(handlers.begin(), handlers.end());  // a handler may destroy another
    for (const Handle<Component>& target : targets) {
        Component* c = target.Get();
        if (!c) continue;
        Detail::SceneRuntime::Invoke(*c, "OnPointerClick",
                                     [&] { dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(eventData); });
    }
    return true;
}

}  // namespace Engine
