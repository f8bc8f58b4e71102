#pragma once
// A curve of keys (time, value, tangents) evaluated with cubic Hermite
// segments between neighbouring keys. Outside the keys' range the wrap
// modes decide: Once and ClampForever (and Default) hold the end value,
// Loop repeats the range, PingPong runs it back and forth.
//
// A value type; copies compare equal when their keys and wrap modes are equal.
#include <vector>

namespace Engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    // Inserts in time order; a key at a time already taken is refused (-1).
    int AddKey(float time, float value);

    WrapMode PreWrapMode() const { return _preWrapMode; }
    void SetPreWrapMode(WrapMode mode) { _preWrapMode = mode; }
    WrapMode PostWrapMode() const { return _postWrapMode; }
    void SetPostWrapMode(WrapMode mode) { _postWrapMode = mode; }

    // 0 without keys; the key's value with one.
    float Evaluate(float time) const;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
    WrapMode _preWrapMode = WrapMode::ClampForever, _postWrapMode = WrapMode::ClampForever;
};

}  // namespace Engine
