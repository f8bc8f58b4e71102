/*
 * Keeps keys sorted by time and evaluates in two steps: the wrap mode first maps an outside time
 * into the keys' range, then the two neighbouring keys are blended. The constructor and AddKey
 * both keep the order that the binary searches rely on.
 */
#include "Engine/Render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Keys with equal times are kept, in the order given.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(float time, float value) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == time) return -1;
    at = _keys.insert(at, Keyframe{time, value, 0, 0});
    return static_cast<int>(at - _keys.begin());
}

namespace {

float Wrap(float t, float start, float end, WrapMode mode) {
    const float span = end - start;
    if (span <= 0) return start;
    // With keys from 1 to 3, time 0.5 gives floor(-0.25) = -1 and so wraps to 2.5.
    if (mode == WrapMode::Loop) return start + (t - start - span * std::floor((t - start) / span));
    if (mode == WrapMode::PingPong) {
        const float u = std::fmod(std::fabs(t - start), 2 * span);
        return start + (u <= span ? u : 2 * span - u);
    }
    return std::clamp(t, start, end);
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (_keys.size() == 1) return _keys.front().value;
    const float start = _keys.front().time, end = _keys.back().time;
    if (time < start)
        time = Wrap(time, start, end, _preWrapMode);
    else if (time > end)
        time = Wrap(time, start, end, _postWrapMode);
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // From here a.time <= time < b.time holds, so dt is above zero even among keys with equal
    // times.
    if (next == _keys.end()) return _keys.back().value;
    if (next == _keys.begin()) return _keys.front().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time; dt scales them to the segment, where s runs from 0 to
    // 1.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * b.inTangent;
}

}  // namespace Engine
