#pragma once
// A position or scale in 3D.
namespace Engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

}  // namespace Engine
