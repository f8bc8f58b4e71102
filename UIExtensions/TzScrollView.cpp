/*
 * Tells taps from drags by comparing a release with the press before it. OnPointerDown stores the
 * time and place, OnPointerUp tests both, and ClickUnderPointer passes a tap on to the buttons
 * found by a raycast.
 */
#include "UIExtensions/TzScrollView.h"

#include <cmath>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/Graphic.h"
#include "UIExtensions/TzEmptyButton.h"

ENGINE_REGISTER_COMPONENT(TzScrollView, Engine::ScrollRect, Engine::IPointerDownHandler, Engine::IPointerUpHandler);

void TzScrollView::OnPointerDown(const Engine::PointerEventData& eventData) {
    IsTouched = true;
    LastTouchPoint = eventData.Position;
    LastDownTime = Clock::now();
    if (OnTapScreen)
        Engine::InvokeLogged(OnTapScreen, [](const std::exception* e) {
            Engine::Console::Error(Engine::UnhandledExceptionText("a scroll view's tap listener", e));
        });
}

void TzScrollView::OnPointerUp(const Engine::PointerEventData& eventData) {
    IsTouched = false;
    // The whole duration counts: a press of 1.03 s is as much a tap as one of 0.3 s.
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - LastDownTime);
    // The cast to milliseconds truncates, so 49.9 ms counts as 49 and is no tap.
    if (held.count() < MinTapTime) return;
    const float dx = eventData.Position.x - LastTouchPoint.x, dy = eventData.Position.y - LastTouchPoint.y;
    // Only the end points count, so a drag that returns to its start is still a tap. Moving by
    // (90, 70) is about 114 pixels and clicks; (90, 80) is about 120.4 and does not.
    if (std::sqrt(dx * dx + dy * dy) < MaxTapMovement) ClickUnderPointer(eventData);
}

void TzScrollView::ClickUnderPointer(const Engine::PointerEventData& eventData) {
    for (const Engine::RaycastResult& hit : Engine::EventSystem::RaycastAll(eventData.Position)) {
        if (!hit.Target) continue;
        if (Engine::Handle<TzEmptyButton> button = hit.Target->gameObject().GetComponent<TzEmptyButton>())
            button->OnClick();
    }
}
