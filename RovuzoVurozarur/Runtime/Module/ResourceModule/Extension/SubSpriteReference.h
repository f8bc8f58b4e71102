#pragma once
// The marker on a scene object that shows a sprite of an atlas: it holds one
// count on that atlas location with the resource extension
// (ResourceExtComponent.h), moved when the object shows another atlas and
// dropped when the object is destroyed.
//
// Main thread only.
#include <string>

#include "Engine/Scene/Behaviour.h"

namespace RovuzoVurozarur {

class SubSpriteReference : public Engine::Behaviour {
public:
    const std::string& Location() const { return _location; }
    void Reference(const std::string& location);
    void OnDestroy() override;

private:
    std::string _location;
};

}  // namespace RovuzoVurozarur
