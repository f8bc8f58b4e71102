#pragma once
// Lines up the active children of its object side by side, in sibling
// order, centred in its rectangle with `spacing` between them; each child
// keeps its own size (its RectTransform's sizeDelta) and vertical place. The
// layout runs every frame after Update (and on LayoutNow), so buttons shown,
// hidden or reordered during a frame are in place when it is drawn.
//
// Serialized field: "spacing". Main thread only.
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class HorizontalLayoutGroup : public Behaviour {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }

    void LayoutNow();
    void LateUpdate() override { LayoutNow(); }
    void SerializeFields(FieldSerializer& fields) override;

private:
    float _spacing = 0;
};

}  // namespace Engine
