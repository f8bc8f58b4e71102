#pragma once
// A rotation, stored as a unit quaternion.
namespace Engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
};

}  // namespace Engine
