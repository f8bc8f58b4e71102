#pragma once
// A point or size in 2D: screen positions, UI rectangles.
namespace Engine {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};

}  // namespace Engine
