#pragma once
// A mesh drawn in the scene with one material. The material slot is one:
// SetSharedMaterial puts a material that other renderers may share there,
// SetMaterial one that belongs to this renderer alone (a copy the caller
// made). Whoever sets a loaded material keeps it loaded; the renderer only
// holds it.
//
// Main thread only.
#include <memory>

#include "Engine/Assets/Material.h"
#include "Engine/Scene/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
    const std::shared_ptr<Material>& GetSharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

private:
    std::shared_ptr<Material> _material;
};

}  // namespace Engine
