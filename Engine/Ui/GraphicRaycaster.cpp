/*
 * Decides whether a canvas takes pointers by walking from it up to the root.
 */
#include "Engine/Ui/GraphicRaycaster.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(GraphicRaycaster, Behaviour);

bool GraphicRaycaster::Reaches(const Canvas& canvas) {
    for (const Transform* t = &canvas.transform(); t; t = t->Parent()) {
        const GameObject& object = t->gameObject();
        // A raycaster on an object without a canvas has no say.
        if (!object.GetComponent<Canvas>()) continue;
        // A canvas without a raycaster does not block pointers.
        if (Handle<GraphicRaycaster> raycaster = object.GetComponent<GraphicRaycaster>();
            raycaster && !raycaster->Enabled())
            return false;
    }
    return true;
}

}  // namespace Engine
