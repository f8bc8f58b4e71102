/*
 * Finds the canvas that governs an object and converts between screen pixels and canvas units.
 * Nested canvases walk up the transform parents to the root, whose camera and scaler decide the
 * pixel area and scale for the whole tree. Nothing is cached, so a reparented canvas or changed
 * camera takes effect on the next call.
 */
#include "Engine/Ui/Canvas.h"

#include "Engine/Device/Screen.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/CanvasScaler.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Canvas, Behaviour);

Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent())
        if (Handle<Canvas> canvas = t->gameObject().GetComponent<Canvas>()) return canvas.Get();
    return nullptr;
}

Canvas* Canvas::Parent() const {
    const Transform* parent = transform().Parent();
    // The search starts at the parent object, since Of would otherwise find this canvas itself and
    // RootCanvas would never end.
    return parent ? Of(parent->gameObject()) : nullptr;
}

bool Canvas::IsRootCanvas() const { return Parent() == nullptr; }

Canvas& Canvas::RootCanvas() {
    Canvas* canvas = this;
    while (Canvas* parent = canvas->Parent()) canvas = parent;
    return *canvas;
}

// The cast is sound because the non-const overload only walks upwards and modifies nothing.
const Canvas& Canvas::RootCanvas() const { return const_cast<Canvas*>(this)->RootCanvas(); }

int Canvas::EffectiveSortingOrder() const {
    const Canvas* canvas = this;
    while (!canvas->_overrideSorting) {
        const Canvas* parent = canvas->Parent();
        // A root canvas uses its own order whether or not it overrides sorting.
        if (!parent) break;
        canvas = parent;
    }
    return canvas->_sortingOrder;
}

ScreenRect Canvas::PixelArea() const {
    const Canvas& root = RootCanvas();
    if (const Camera* camera = root._worldCamera.Get()) return camera->PixelRect();
    return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    Handle<CanvasScaler> scaler = root.gameObject().GetComponent<CanvasScaler>();
    // Only a scaler on the root's object counts; a disabled one gives the same factor as none.
    if (!scaler || !scaler->Enabled()) return 1;
    const ScreenRect area = PixelArea();
    return scaler->ScaleFor({area.width, area.height});
}

ScreenRect Canvas::Area() const {
    const ScreenRect pixels = PixelArea();
    const float scale = ScaleFactor();
    // An area of 1920 by 1080 pixels at factor 2 is 960 by 540 units. The factor must not be zero.
    return {0, 0, pixels.width / scale, pixels.height / scale};
}

std::optional<Vector2> Canvas::ScreenToCanvas(Vector2 screenPoint) const {
    std::optional<Vector2> view = Camera::ScreenToView(RootCanvas()._worldCamera.Get(), screenPoint);
    if (!view) return std::nullopt;
    const float scale = ScaleFactor();
    return Vector2{view->x / scale, view->y / scale};
}

ScreenRect Canvas::CanvasToScreen(const ScreenRect& rect) const {
    const ScreenRect pixels = RootCanvas()._worldCamera ? PixelArea() : ScreenRect{};
    const float scale = ScaleFactor();
    // Reverses ScreenToCanvas: with the camera rect at x 100 and factor 2, canvas x 50 becomes
    // screen x 200. Sizes are scaled but not offset.
    return {pixels.x + rect.x * scale, pixels.y + rect.y * scale, rect.width * scale, rect.height * scale};
}

void Canvas::SerializeFields(FieldSerializer& fields) {
    fields.Field("sortingOrder", _sortingOrder);
    fields.Field("overrideSorting", _overrideSorting);
}

}  // namespace Engine
