#pragma once
// The handle StartRoutine answers: names one running routine, and reads as
// not running once it ended, was stopped or its host went away.
#include <memory>

namespace Engine {

namespace Detail {
struct RoutineState;
class RoutineScheduler;
}  // namespace Detail

class RoutineHandle {
public:
    RoutineHandle() = default;

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle& other) const {
        return !_state.owner_before(other._state) && !other._state.owner_before(_state);
    }

private:
    friend class Detail::RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineState> state) : _state(std::move(state)) {}

    std::weak_ptr<Detail::RoutineState> _state;
};

}  // namespace Engine
