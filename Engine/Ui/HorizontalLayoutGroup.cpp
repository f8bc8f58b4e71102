/*
 * Lays out a row in two passes: the first measures the active children that have a RectTransform,
 * the second places them from left to right around the centre.
 */
#include "Engine/Ui/HorizontalLayoutGroup.h"

#include <vector>

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup, Behaviour);

void HorizontalLayoutGroup::LayoutNow() {
    std::vector<RectTransform*> children;
    float total = 0;
    for (Transform* child : transform().Children()) {
        if (!child->gameObject().ActiveSelf()) continue;
        Handle<RectTransform> rect = child->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        total += rect->SizeDelta().x + (children.empty() ? 0 : _spacing);
        children.push_back(rect.Get());
    }
    // Widths 100 and 50 with spacing 10 total 160, so left starts at -80 and the centres land at
    // -30 and 55.
    float left = -total / 2;
    for (RectTransform* rect : children) {
        const float width = rect->SizeDelta().x;
        // With anchors and pivot at the middle, x is measured from the parent's centre to the
        // child's.
        rect->SetAnchorMin({0.5f, rect->AnchorMin().y});
        rect->SetAnchorMax({0.5f, rect->AnchorMax().y});
        rect->SetPivot({0.5f, rect->Pivot().y});
        rect->SetAnchoredPosition({left + width / 2, rect->AnchoredPosition().y});
        left += width + _spacing;
    }
}

void HorizontalLayoutGroup::SerializeFields(FieldSerializer& fields) { fields.Field("spacing", _spacing); }

}  // namespace Engine
