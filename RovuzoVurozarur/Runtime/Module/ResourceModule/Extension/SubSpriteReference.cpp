/*
 * Gives an atlas location's count back to the resource extension when the location changes or the
 * object is destroyed.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/SubSpriteReference.h"

#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ResourceExtComponent.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(SubSpriteReference, Engine::Behaviour);

void SubSpriteReference::Reference(const std::string& location) {
    // Going from "a" to "b" drops "a" before _location forgets it; naming "a" again drops nothing.
    if (!_location.empty() && _location != location)
        if (ResourceExtComponent* ext = ResourceExtComponent::Instance()) ext->DeleteReference(_location);
    _location = location;
}

void SubSpriteReference::OnDestroy() {
    if (_location.empty()) return;
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance()) ext->DeleteReference(_location);
}

}  // namespace RovuzoVurozarur
