#pragma once
// The renderer of a particle system's object: the material its particles
// draw with. A UI particle graphic takes the material over and switches the
// renderer off (UIExtensions' UIParticleSystem); the frame draws particles
// through such graphics.
//
// Main thread only.
#include <memory>

#include "Engine/Assets/Material.h"
#include "Engine/Scene/Renderer.h"

namespace Engine {

class ParticleSystemRenderer : public Renderer {
public:
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

private:
    std::shared_ptr<Material> _material;
};

}  // namespace Engine
