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
        if (!child->gameObject().activeSelf()) continue;
        Handle<RectTransform> rect = child->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        total += rect->sizeDelta().x + (children.empty() ? 0 : _spacing);
        children.push_back(rect.Get());
    }
    float left = -total / 2;
    for (RectTransform* rect : children) {
        const float width = rect->sizeDelta().x;
        rect->SetAnchorMin({0.5f, rect->anchorMin().y});
        rect->SetAnchorMax({0.5f, rect->anchorMax().y});
        rect->SetPivot({0.5f, rect->pivot().y});
        rect->SetAnchoredPosition({left + width / 2, rect->anchoredPosition().y});
        left += width + _spacing;
    }
}

void HorizontalLayoutGroup::SerializeFields(FieldSerializer& fields) { fields.Field("spacing", _spacing); }

}  // namespace Engine
