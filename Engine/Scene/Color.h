#pragma once
// A colour: red, green, blue and alpha, each in 0..1.
namespace Engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

}  // namespace Engine
