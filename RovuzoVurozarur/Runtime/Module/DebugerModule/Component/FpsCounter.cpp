/*
 * Counts frames and sums their real time, then divides the two whenever the countdown runs out.
 */
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/FpsCounter.h"

#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace RovuzoVurozarur {

FpsCounter::FpsCounter(float updateInterval) {
    if (updateInterval <= 0) {
        Log::Error("Update interval is invalid.");
        return;
    }
    _updateInterval = updateInterval;
    Reset();
}

void FpsCounter::SetUpdateInterval(float interval) {
    if (interval <= 0) {
        Log::Error("Update interval is invalid.");
        return;
    }
    _updateInterval = interval;
    Reset();
}

void FpsCounter::Reset() {
    _accumulator = 0;
    _timeLeft = 0;
    _currentFps = 0;
    _frames = 0;
}

void FpsCounter::Update(float, float realElapseSeconds) {
    ++_frames;
    _accumulator += realElapseSeconds;
    _timeLeft -= realElapseSeconds;
    if (_timeLeft <= 0) {
        _currentFps = _accumulator > 0 ? static_cast<float>(_frames) / _accumulator : 0;
        _frames = 0;
        _accumulator = 0;
        // The overrun is carried over: at an interval of 0.5, a first frame of 0.02 s shows 50 and
        // leaves 0.48, not 0.5, so later updates keep to the interval on average.
        _timeLeft += _updateInterval;
    }
}

}  // namespace RovuzoVurozarur
