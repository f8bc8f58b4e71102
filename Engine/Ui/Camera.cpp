/*
 * Maps screen points into a camera's pixel rect and serializes that rect.
 */
#include "Engine/Ui/Camera.h"

#include "Engine/Device/Screen.h"
#include "Engine/Ui/RectFields.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Camera, Behaviour);

// The screen size is read once, here; a later resize does not change the rect.
Camera::Camera() : _pixelRect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())} {}

std::optional<Vector2> Camera::ScreenToView(const Camera* camera, Vector2 screenPoint) {
    if (!camera) return screenPoint;
    const ScreenRect& r = camera->_pixelRect;
    // The right and top edges are exclusive: with x 100 and width 200, 100 maps to 0 and 300 is
    // outside.
    if (screenPoint.x < r.x || screenPoint.y < r.y || screenPoint.x >= r.x + r.width || screenPoint.y >= r.y + r.height)
        return std::nullopt;
    return Vector2{screenPoint.x - r.x, screenPoint.y - r.y};
}

void Camera::SerializeFields(FieldSerializer& fields) {
    Detail::RectFields rect{_pixelRect};
    fields.Field("pixelRect", rect);
}

}  // namespace Engine
