#pragma once
// A sprite drawn in the scene at its object's transform, with an optional
// material (none: the default sprite material). Both are assets that whoever
// sets them keeps loaded; the renderer only holds them.
//
// Main thread only.
#include <memory>

#include "Engine/Assets/Material.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Scene/Renderer.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

private:
    std::shared_ptr<Sprite> _sprite;
    std::shared_ptr<Material> _material;
};

}  // namespace Engine
