/*
 * Caches a graphic's mesh and builds the default quad, with vertices relative to the pivot, so
 * PivotPoint must be added to place them in the canvas.
 */
#include "Engine/Ui/MaskableGraphic.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(MaskableGraphic, Graphic);

const VertexHelper& MaskableGraphic::Mesh() {
    if (_verticesDirty) {
        // Cleared before the rebuild, so a SetVerticesDirty made inside OnPopulateMesh holds for
        // the next call.
        _verticesDirty = false;
        _mesh.Clear();
        OnPopulateMesh(_mesh);
    }
    return _mesh;
}

Vector2 MaskableGraphic::PivotPoint() const {
    const ScreenRect rect = Rect();
    Vector2 pivot{0, 0};
    if (Handle<RectTransform> layout = gameObject().GetComponent<RectTransform>()) pivot = layout->Pivot();
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

void MaskableGraphic::OnPopulateMesh(VertexHelper& vh) {
    const ScreenRect rect = Rect();
    const Vector2 p = PivotPoint();
    // A 100 by 40 rectangle with pivot (0.5, 0.5) spans -50 to 50 and -20 to 20, wherever it lies.
    const float x0 = rect.x - p.x, y0 = rect.y - p.y, x1 = x0 + rect.width, y1 = y0 + rect.height;
    const Color c = color();
    vh.AddUIVertexQuad({UIVertex{{x0, y0, 0}, c, {0, 0}}, UIVertex{{x0, y1, 0}, c, {0, 1}},
                        UIVertex{{x1, y1, 0}, c, {1, 1}}, UIVertex{{x1, y0, 0}, c, {1, 0}}});
}

}  // namespace Engine
