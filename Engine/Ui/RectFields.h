#pragma once
// The serialized form of a ScreenRect inside a component's fields:
//   "rect": {"x": 0, "y": 0, "width": 200, "height": 40}
#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/FieldSerializer.h"

namespace Engine::Detail {

struct RectFields {
    ScreenRect& rect;
    void SerializeFields(FieldSerializer& f) {
        f.Field("x", rect.x);
        f.Field("y", rect.y);
        f.Field("width", rect.width);
        f.Field("height", rect.height);
    }
};

}  // namespace Engine::Detail
