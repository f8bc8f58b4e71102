#pragma once
// Counts frame time toward a target for Delay and CancelAfter. Advance is
// called once per Update pass; the frame the timer was started in does not
// count (its delta had mostly elapsed before the start), so a wait of one
// frame's length ends one frame later.
#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"

namespace Engine::Detail {

class FrameTimer {
public:
    FrameTimer(double seconds, bool unscaled)
        // The clock is main-thread state; a timer started elsewhere counts from the next pass.
        : _remaining(seconds), _unscaled(unscaled), _startFrame(StageQueue::IsMainThread() ? Time::FrameCount() : -1) {}

    bool Expired() const { return _remaining <= 0; }
    // Adds this frame's delta; true once the time has run out.
    bool Advance() {
        if (Time::FrameCount() != _startFrame) _remaining -= _unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        return Expired();
    }

private:
    double _remaining;
    bool _unscaled;
    int _startFrame;
};

}  // namespace Engine::Detail
