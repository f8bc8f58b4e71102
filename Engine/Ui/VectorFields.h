#pragma once
// Compact serialized forms of the UI's small value types inside component
// fields: a Vector2 as [x, y] and a Color as [r, g, b, a] (each 0..1).
#include <array>
#include <string_view>

#include "Engine/Scene/Color.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Vector2.h"

namespace Engine::Detail {

inline void VectorField(FieldSerializer& f, std::string_view name, Vector2& value) {
    std::array<float, 2> v{value.x, value.y};
    f.Field(name, v);
    value = {v[0], v[1]};
}

inline void ColorField(FieldSerializer& f, std::string_view name, Color& value) {
    std::array<float, 4> v{value.r, value.g, value.b, value.a};
    f.Field(name, v);
    value = {v[0], v[1], v[2], v[3]};
}

}  // namespace Engine::Detail
