#include "Engine/Ui/Canvas.h"

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Canvas, Behaviour);

Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Handle<Canvas> canvas = t->gameObject().GetComponent<Canvas>()) return canvas.Get();
    return nullptr;
}

void Canvas::SerializeFields(FieldSerializer& fields) { fields.Field("sortingOrder", _sortingOrder); }

}  // namespace Engine
