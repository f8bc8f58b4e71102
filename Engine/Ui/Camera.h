#pragma once
// The view a canvas is drawn through when it is not an overlay: the part of
// the screen it draws to, in pixels. UI under such a canvas is laid out in the
// camera's own pixels, origin at the bottom left of its rect, so a screen
// point reaches it through ScreenToView.
//
// Main thread only, like every component.
#include <optional>

#include "Engine/Device/ScreenRect.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Vector2.h"

namespace Engine {

class Camera : public Behaviour {
public:
    // The whole screen unless set.
    Camera();

    const ScreenRect& PixelRect() const { return _pixelRect; }
    void SetPixelRect(const ScreenRect& rect) { _pixelRect = rect; }

    // A screen point in the view of `camera`; with none (an overlay canvas)
    // the point stays in screen pixels. None when the point lies outside the
    // camera's rect.
    static std::optional<Vector2> ScreenToView(const Camera* camera, Vector2 screenPoint);

    void SerializeFields(FieldSerializer& fields) override;

private:
    ScreenRect _pixelRect;
};

}  // namespace Engine
