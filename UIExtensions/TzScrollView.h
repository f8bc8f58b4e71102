#pragma once
// A scroll view that also turns a short tap into clicks on the invisible
// buttons (TzEmptyButton) under the finger, all of them, not only the top
// one: the content of a scrolling board can be tapped through the view.
//
// A press records where and when it began and calls OnTapScreen. Its release
// is a tap when the press lasted at least MinTapTime milliseconds in all
// and the pointer ended less than 120 pixels from where it began; the view's
// own dragging works as usual either way.
//
// Main thread only.
#include <chrono>
#include <functional>

#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/IPointerDownHandler.h"
#include "Engine/Ui/IPointerUpHandler.h"
#include "Engine/Ui/ScrollRect.h"

class TzScrollView : public Engine::ScrollRect, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    using OnTapEventDelegate = std::function<void()>;
    using Clock = std::chrono::system_clock;

    static constexpr int MinTapTime = 50;         // milliseconds
    static constexpr float MaxTapMovement = 120;  // pixels

    bool IsTouched = false;
    Engine::Vector2 LastTouchPoint{0, 0};
    Clock::time_point LastDownTime{};
    OnTapEventDelegate OnTapScreen;

    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

    // Raises OnPointClick on every TzEmptyButton under the event's position, topmost first.
    void ClickUnderPointer(const Engine::PointerEventData& eventData);
};
