/*
 * Holds waiting pointer actions in one process-wide queue: Push appends at the back, and TakeAll
 * hands over the whole batch.
 */
#include "Engine/Ui/PointerInput.h"

#include "Engine/Ui/EventSystem.h"

namespace Engine {
namespace {

std::deque<PointerAction>& Pending() {
    static auto& pending = *new std::deque<PointerAction>();  // leaked: ProcessState.h
    return pending;
}

}  // namespace

void PointerInput::Push(const PointerAction& action) {
    if (!EventSystem::Current()) return;
    auto& pending = Pending();
    // Checked before each append, so the size never passes MaxPending.
    if (pending.size() == MaxPending) pending.pop_front();
    pending.push_back(action);
}

void PointerInput::Tap(Vector2 position, PointerButton button) {
    Push({PointerAction::Kind::Down, position, button});
    Push({PointerAction::Kind::Up, position, button});
}

// Actions pushed while the caller walks the returned batch land in the fresh queue.
std::deque<PointerAction> PointerInput::TakeAll() { return std::exchange(Pending(), {}); }

size_t PointerInput::PendingCount() { return Pending().size(); }

void PointerInput::ResetForTests() { Pending().clear(); }

}  // namespace Engine
