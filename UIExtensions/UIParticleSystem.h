#pragma once
// Draws the particles of the particle system on its object as part of the
// UI, so that they sort and mask like the UI around them: one quad per live
// particle, in the particle's colour and size, turned by its rotation, with
// the cell of the texture sheet its age reaches when the sheet animation is
// on. The graphic drives the system: every frame while it plays it is
// simulated by the unscaled frame time (after the frame's updates when
// fixedTime is on, during them otherwise).
//
// On creation the graphic takes the particle renderer's material over (the
// renderer is left without one) and switches that renderer off, caps the
// system at maxParticleCount particles and sets its scaling mode to
// Hierarchy; it does so again when its material, the material's "_MainTex"
// or its shader change, or a material is set on the renderer again. Without a
// particle system on its object the graphic disables itself.
//
// Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/ParticleSystemRenderer.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/MaskableGraphic.h"
#include "Engine/Ui/UIVertex.h"

class UIParticleSystem : public Engine::MaskableGraphic {
public:
    bool fixedTime = true;
    int maxParticleCount = 15;

    std::shared_ptr<Engine::Texture2D> MainTexture() const override { return _currentTexture; }

    // "fixedTime", "maxParticleCount", and Graphic's.
    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    bool Initialize();
    void Step();
    bool MaterialChanged() const;
    // The sheet cell a particle shows: (u0, v0, u1, v1).
    std::array<float, 4> TextureRect(const Engine::Particle& particle);

    Engine::Transform* _transform = nullptr;
    Engine::Handle<Engine::ParticleSystem> _pSystem;
    std::vector<Engine::Particle> _particles;
    std::array<Engine::UIVertex, 4> _quad{};
    std::array<float, 4> _imageUV{0, 0, 1, 1};
    Engine::ParticleSystem::TextureSheetAnimationModule* _textureSheetAnimation = nullptr;
    int _textureSheetAnimationFrames = 0;
    Engine::Vector2 _textureSheetAnimationFrameSize;
    Engine::Handle<Engine::ParticleSystemRenderer> _pRenderer;
    std::shared_ptr<Engine::Material> _currentMaterial;
    std::shared_ptr<Engine::Texture2D> _currentTexture;
    std::string _currentTextureName, _currentShader;
    Engine::ParticleSystem::MainModule* _mainModule = nullptr;
};
