#pragma once
// FpsCounter: the frame rate the debugger's button shows, counted over
// `UpdateInterval` seconds of unscaled time. The first value is there after
// the first frame, later ones every interval.
//
// Main thread only.

namespace RovuzoVurozarur {

class FpsCounter {
public:
    // An interval of 0 or less logs the error "Update interval is invalid."
    // and leaves every field at 0 (a value is then computed on every step).
    explicit FpsCounter(float updateInterval);

    float UpdateInterval() const { return _updateInterval; }
    // 0 or less: the same error, and nothing changes.
    void SetUpdateInterval(float interval);
    float CurrentFps() const { return _currentFps; }
    void Reset();
    void Update(float elapseSeconds, float realElapseSeconds);

private:
    float _updateInterval = 0;
    float _currentFps = 0;
    int _frames = 0;
    float _accumulator = 0;
    float _timeLeft = 0;
};

}  // namespace RovuzoVurozarur
