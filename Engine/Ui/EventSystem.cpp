/*
 * Turns pointer actions into handler calls. Enabled systems share one list, and the first live
 * entry is the one that drains the queue in Update, passing each action to Process. Process
 * raycasts a press or release to the topmost graphic and keeps one Press per button, which carries
 * the receivers found at the press through the moves to the release; ProcessMove turns that state
 * into a drag. ReceiverOf picks an object by climbing the hierarchy, and Deliver then calls the
 * handlers on it.
 */
#include "Engine/Ui/EventSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Engine/Scene/SceneRuntime.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/GraphicRaycaster.h"
#include "Engine/Ui/IBeginDragHandler.h"
#include "Engine/Ui/IDragHandler.h"
#include "Engine/Ui/IEndDragHandler.h"
#include "Engine/Ui/IPointerClickHandler.h"
#include "Engine/Ui/IPointerDownHandler.h"
#include "Engine/Ui/IPointerUpHandler.h"

namespace Engine {

ENGINE_REGISTER_INTERFACE(IPointerClickHandler);
ENGINE_REGISTER_INTERFACE(IPointerDownHandler);
ENGINE_REGISTER_INTERFACE(IPointerUpHandler);
ENGINE_REGISTER_INTERFACE(IBeginDragHandler);
ENGINE_REGISTER_INTERFACE(IDragHandler);
ENGINE_REGISTER_INTERFACE(IEndDragHandler);
ENGINE_REGISTER_COMPONENT(EventSystem, Behaviour);

namespace {

// Handles, not pointers: a reset for tests may end objects without OnDisable.
std::vector<Handle<EventSystem>>& EnabledSystems() {
    static auto& systems = *new std::vector<Handle<EventSystem>>();  // leaked: ProcessState.h
    return systems;
}

// The active and enabled handlers of kind H on `object`.
template <class H>
std::vector<Handle<Component>> HandlersOn(const GameObject& object) {
    std::vector<Handle<Component>> handlers;
    for (int i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        // The handler interfaces do not derive from Component, so this casts across the object at
        // run time and gives null for a component that does not implement H.
        if (c.IsActiveAndEnabled() && dynamic_cast<H*>(&c)) handlers.emplace_back(&c);
    }
    return handlers;
}

// The object from `from` upwards whose components include an H, or none.
template <class H>
Handle<GameObject> ReceiverOf(const GameObject& from) {
    // The search starts at the object itself. One whose handlers are all inactive or disabled
    // counts as having none, so its parent is tried next.
    for (const Transform* t = &from.transform(); t; t = t->Parent())
        if (!HandlersOn<H>(t->gameObject()).empty()) return Handle<GameObject>(&t->gameObject());
    return nullptr;
}

// Calls `call` on each H of the receiver; a handler may destroy another.
template <class H, class F>
bool Deliver(const Handle<GameObject>& receiver, const char* hook, F&& call) {
    if (!receiver) return false;
    // The list is complete before the first call, so a handler added by one of the calls waits for
    // the next event, and one destroyed meanwhile shows up as an empty handle below.
    const std::vector<Handle<Component>> handlers = HandlersOn<H>(*receiver);
    for (const Handle<Component>& target : handlers) {
        Component* c = target.Get();
        if (!c) continue;
        Detail::SceneRuntime::Invoke(*c, hook, [&] { call(*dynamic_cast<H*>(c)); });
    }
    return !handlers.empty();
}

}  // namespace

EventSystem* EventSystem::Current() {
    auto& systems = EnabledSystems();
    // Once the dead handles are gone, front() is a live system. Entries stand in the order of
    // enabling, so the system enabled first stays current until it is disabled or ends.
    std::erase_if(systems, [](const Handle<EventSystem>& system) { return !system; });
    return systems.empty() ? nullptr : systems.front().Get();
}

void EventSystem::OnEnable() { EnabledSystems().emplace_back(this); }

void EventSystem::OnDisable() {
    std::erase_if(EnabledSystems(),
                  [this](const Handle<EventSystem>& system) { return !system || system.Get() == this; });
    // Forgets the held buttons, so a release that comes after enabling again counts as one without
    // a press and brings no click or end of drag.
    _presses = {};
}

void EventSystem::Update() {
    // A second enabled system leaves the queue to the current one; otherwise the two would split
    // the presses and releases between them.
    if (Current() != this) return;
    for (const PointerAction& action : PointerInput::TakeAll()) {
        if (!IsActiveAndEnabled()) break;  // a handler switched input off
        Process(action);
    }
}

std::optional<RaycastResult> EventSystem::RaycastTopmost(Vector2 screenPoint) {
    std::optional<RaycastResult> topmost;
    int topmostOrder = 0;
    // Visits in hierarchy order, so a later hit of the same order draws over the earlier one.
    Detail::SceneRuntime::FindActiveComponent([&](Component& c) {
        auto* graphic = dynamic_cast<Graphic*>(&c);
        if (!graphic || !graphic->RaycastTarget() || !graphic->IsActiveAndEnabled()) return false;
        Canvas* canvas = graphic->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled() || !GraphicRaycaster::Reaches(*canvas)) return false;
        const int order = canvas->EffectiveSortingOrder();
        // Only a lower order loses, so a tie goes to the later graphic: with orders 0, 1, 1, 0 in
        // hierarchy order, the third one wins.
        if (topmost && order < topmostOrder) return false;
        std::optional<Vector2> point = canvas->ScreenToCanvas(screenPoint);
        if (!point || !graphic->Contains(*point)) return false;
        topmost = RaycastResult{Handle<Graphic>(graphic), canvas->RootCanvas().WorldCamera()};
        topmostOrder = order;
        // False keeps the visit going, as a later graphic may still beat this one.
        return false;
    });
    return topmost;
}

// Works without a press: only click handlers run, and the state kept for held buttons is neither
// read nor changed.
bool EventSystem::Click(Vector2 screenPoint, PointerButton button, int clickCount) {
    std::optional<RaycastResult> hit = RaycastTopmost(screenPoint);
    if (!hit) return false;
    const PointerEventData eventData{screenPoint, button, clickCount, hit->EventCamera};
    return Deliver<IPointerClickHandler>(ReceiverOf<IPointerClickHandler>(hit->Target->gameObject()), "OnPointerClick",
                                         [&](IPointerClickHandler& h) { h.OnPointerClick(eventData); });
}

void EventSystem::Process(const PointerAction& action) {
    const auto index = static_cast<size_t>(action.Button);
    // A button without a slot is ignored; a negative value becomes a huge index in the cast and is
    // turned away here too.
    if (index >= _presses.size()) return;
    Press& press = _presses[index];
    if (action.Action == PointerAction::Kind::Move) {
        ProcessMove(press, action);
        return;
    }
    std::optional<RaycastResult> hit = RaycastTopmost(action.Position);
    PointerEventData eventData{action.Position, action.Button, 1, hit ? hit->EventCamera : Handle<Camera>()};

    if (action.Action == PointerAction::Kind::Down) {
        press = {};
        press.Pressed = true;
        press.PressPosition = press.LastPosition = action.Position;
        // The press is already recorded, but without a target it can start no drag, and its
        // release reaches no handler.
        if (!hit) return;
        press.EventCamera = hit->EventCamera;
        const GameObject& target = hit->Target->gameObject();
        press.Target = Handle<GameObject>(&hit->Target->gameObject());
        press.DownReceiver = ReceiverOf<IPointerDownHandler>(target);
        // Both receivers are looked up before OnPointerDown runs, because a handler may move or
        // destroy the target.
        press.ClickReceiver = ReceiverOf<IPointerClickHandler>(target);
        Deliver<IPointerDownHandler>(press.DownReceiver, "OnPointerDown",
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(eventData); });
        return;
    }
    if (!press.Pressed) return;  // a release without its press (pressed before input was on)
    // The slot is emptied before any handler runs, so a handler that calls back into Process finds
    // the button released; the copy keeps what the steps below need.
    const Press released = std::exchange(press, {});
    if (released.Dragging) {
        PointerEventData drag = eventData;
        // Covers the way since the last delivered move: from (30, 0) to a release at (34, 0) it is
        // (4, 0).
        drag.Delta = {action.Position.x - released.LastPosition.x, action.Position.y - released.LastPosition.y};
        drag.PressPosition = released.PressPosition;
        Deliver<IEndDragHandler>(released.DragReceiver, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(drag); });
    }
    // Tested only now, since OnEndDrag may have destroyed the target.
    if (released.Target)
        Deliver<IPointerUpHandler>(ReceiverOf<IPointerUpHandler>(*released.Target), "OnPointerUp",
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(eventData); });
    if (!hit || !released.ClickReceiver || released.Dragging) return;
    // Receivers are compared, not the graphics hit: a press on a button's label and a release on
    // its icon still click the button when both climb to it.
    if (ReceiverOf<IPointerClickHandler>(hit->Target->gameObject()) == released.ClickReceiver)
        Deliver<IPointerClickHandler>(released.ClickReceiver, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(eventData); });
}

void EventSystem::ProcessMove(Press& press, const PointerAction& action) {
    // Moves with no button held, or after a press on empty space, reach no handler.
    if (!press.Pressed || !press.Target) return;
    PointerEventData eventData{action.Position, action.Button, 1, press.EventCamera};
    eventData.Delta = {action.Position.x - press.LastPosition.x, action.Position.y - press.LastPosition.y};
    eventData.PressPosition = press.PressPosition;
    if (!press.Dragging) {
        const float dx = action.Position.x - press.PressPosition.x, dy = action.Position.y - press.PressPosition.y;
        // Compares squares, which needs no root. From a press at (0, 0), a move to (6, 8) gives 36
        // + 64 = 100, which is not below 100, so the drag starts.
        if (dx * dx + dy * dy < DragThreshold * DragThreshold) return;
        press.Dragging = true;
        // Stays fixed for the whole drag and also receives OnEndDrag, while OnBeginDrag has its
        // own lookup and may go to another object. Without a drag receiver, Dragging is still set
        // and suppresses the click.
        press.DragReceiver = ReceiverOf<IDragHandler>(*press.Target);
        // The drag starts where the press was, so its first move covers the whole way.
        eventData.Delta = {dx, dy};
        Deliver<IBeginDragHandler>(ReceiverOf<IBeginDragHandler>(*press.Target), "OnBeginDrag",
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(eventData); });
    }
    press.LastPosition = action.Position;
    // If OnBeginDrag led to OnDisable, the press has been cleared, so the receiver is empty and no
    // OnDrag follows.
    Deliver<IDragHandler>(press.DragReceiver, "OnDrag", [&](IDragHandler& h) { h.OnDrag(eventData); });
}

}  // namespace Engine
