#pragma once
// The queue of pointer input that the event system delivers: presses and
// releases at screen points, and moves of a held pointer, (pixels, origin at the bottom left). The
// platform's window feeds it from its mouse and touch events; tests script
// it the same way.
//
// Input pushed while no EventSystem component is active and enabled is
// dropped, so a switched-off event system does not replay old touches when
// it comes back; the queue also keeps at most MaxPending events, dropping
// the oldest. Main thread only.
#include <deque>
#include <utility>

#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

struct PointerAction {
    enum class Kind { Down, Up, Move };
    Kind Action = Kind::Down;
    Vector2 Position;
    PointerButton Button = PointerButton::Left;
};

class PointerInput {
public:
    static constexpr size_t MaxPending = 256;

    static void Push(const PointerAction& action);
    // A press and a release at one point.
    static void Tap(Vector2 position, PointerButton button = PointerButton::Left);
    // Everything pushed so far, oldest first; the queue is then empty.
    static std::deque<PointerAction> TakeAll();
    static size_t PendingCount();
    // Empties the queue. Tests only.
    static void ResetForTests();
};

}  // namespace Engine
