/*
 * Draws a particle system as UI quads in place of its own renderer. Initialize takes over the
 * renderer's material and caches what drawing needs; Step advances the simulation once a frame and
 * marks the mesh dirty. OnPopulateMesh then reads the particles back and writes one quad for each,
 * with TextureRect choosing the part of the texture. When the material changes, Step runs
 * Initialize again, so that method has to be repeatable.
 */
#include "UIExtensions/UIParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Engine/Assets/Material.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Ui/BuiltinSprites.h"
#include "Engine/Ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(UIParticleSystem, Engine::MaskableGraphic);

namespace {

constexpr const char* MainTextureProperty = "_MainTex";

// Where a transform lies in the world, as the particle system places its
// world-space particles: the sum of the local positions up the hierarchy.
Engine::Vector3 WorldPosition(const Engine::Transform& transform) {
    Engine::Vector3 p;
    for (const Engine::Transform* t = &transform; t; t = t->Parent()) {
        p.x += t->LocalPosition().x;
        p.y += t->LocalPosition().y;
        p.z += t->LocalPosition().z;
    }
    return p;
}

}  // namespace

void UIParticleSystem::SerializeFields(Engine::FieldSerializer& fields) {
    MaskableGraphic::SerializeFields(fields);
    fields.Field("fixedTime", fixedTime);
    fields.Field("maxParticleCount", maxParticleCount);
}

void UIParticleSystem::Awake() {
    // Without a particle system on the object there is nothing to draw, so the component turns
    // itself off.
    if (!Initialize()) SetEnabled(false);
}

bool UIParticleSystem::Initialize() {
    _transform = &transform();
    _pSystem = gameObject().GetComponent<Engine::ParticleSystem>();
    if (!_pSystem) return false;
    _mainModule = &_pSystem->Main();
    // The limit only lowers the system's own maximum, and does so in the module itself.
    if (_mainModule->maxParticles > maxParticleCount) _mainModule->maxParticles = maxParticleCount;

    _pRenderer = gameObject().GetComponent<Engine::ParticleSystemRenderer>();
    if (_pRenderer) {
        // Moved, not shared: a material set on the renderer later is a new one to take over.
        if (_pRenderer->SharedMaterial()) {
            SetMaterial(_pRenderer->SharedMaterial());
            _pRenderer->SetSharedMaterial(nullptr);
        }
        // Otherwise the particles would be drawn twice, by the renderer and as UI quads.
        _pRenderer->SetEnabled(false);
    }
    // These copies are what MaterialChanged compares against, so they are taken after the
    // renderer's material has been adopted; taken earlier, they would make the next Step
    // initialise again.
    _currentMaterial = material();
    _currentTextureName = _currentMaterial ? _currentMaterial->GetTexture(MainTextureProperty) : std::string();
    _currentShader = _currentMaterial ? _currentMaterial->Shader() : std::string();
    // No texture: the vertex colours alone, as with the UI's white texture.
    _currentTexture = _currentTextureName.empty() ? nullptr : Engine::BuiltinSprites::Load(_currentTextureName).texture;

    _mainModule->scalingMode = Engine::ParticleSystemScalingMode::Hierarchy;
    // The buffer's size also bounds how many particles OnPopulateMesh can read. A negative maximum
    // would become a huge size_t, hence the max.
    _particles.resize(static_cast<size_t>(std::max(0, _mainModule->maxParticles)));
    _textureSheetAnimation = &_pSystem->TextureSheetAnimation();
    // Zero marks the sheet as not measured; TextureRect measures it if the animation is enabled
    // later.
    _textureSheetAnimationFrames = 0;
    _textureSheetAnimationFrameSize = {};
    if (_textureSheetAnimation->enabled) {
        _textureSheetAnimationFrames = _textureSheetAnimation->numTilesX * _textureSheetAnimation->numTilesY;
        _textureSheetAnimationFrameSize = {1.0f / static_cast<float>(_textureSheetAnimation->numTilesX),
                                           1.0f / static_cast<float>(_textureSheetAnimation->numTilesY)};
    }
    return true;
}

// Texture and shader are compared as well as the material itself, because the same material object
// can be edited in place.
bool UIParticleSystem::MaterialChanged() const {
    if (material() != _currentMaterial) return true;
    if (_pRenderer && _pRenderer->SharedMaterial()) return true;  // set on the renderer since
    return _currentMaterial && (_currentMaterial->GetTexture(MainTextureProperty) != _currentTextureName ||
                                _currentMaterial->Shader() != _currentShader);
}

void UIParticleSystem::Update() {
    // Together with LateUpdate this gives one step a frame; fixedTime picks the later of the two.
    if (!fixedTime) Step();
}

void UIParticleSystem::LateUpdate() {
    if (fixedTime) Step();
}

void UIParticleSystem::Step() {
    // While the system is not playing the mesh is not marked dirty here, and a material change
    // waits until it plays again.
    if (!_pSystem || !_pSystem->IsPlaying()) return;
    // Unscaled time keeps UI effects moving while the game's time scale is zero.
    _pSystem->Simulate(Engine::Time::UnscaledDeltaTime(), false, false);
    SetVerticesDirty();
    if (MaterialChanged()) Initialize();
}

// Finds the sheet frame from the particle's age, which runs from 0 at birth to 1 at death, and
// returns its corners as u0, v0, u1, v1. A lower curve wins over a single curve, then a positive
// constant, then plain age. With no sheet animation the whole of _imageUV is used.
std::array<float, 4> UIParticleSystem::TextureRect(const Engine::Particle& particle) {
    if (!_textureSheetAnimation || !_textureSheetAnimation->enabled) return _imageUV;
    const Engine::ParticleSystem::TextureSheetAnimationModule& sheet = *_textureSheetAnimation;
    const float remaining = particle.remainingLifetime / particle.startLifetime;
    const float life = 1 - remaining;
    float progress;
    if (const Engine::AnimationCurve* lower = sheet.frameOverTime.CurveMin())
        progress = lower->Evaluate(life);
    else if (const Engine::AnimationCurve* curve = sheet.frameOverTime.Curve())
        progress = curve->Evaluate(life);
    else if (sheet.frameOverTime.constant > 0)
        progress = sheet.frameOverTime.constant - remaining;
    else
        progress = life;
    progress *= sheet.cycleCount;
    // Keeps the fraction, so the sheet repeats: at progress 0.75, two cycles give 1.5 and then
    // 0.5.
    progress = std::clamp(progress - std::floor(progress), 0.0f, 1.0f);

    const int tilesX = std::max(1, sheet.numTilesX), tilesY = std::max(1, sheet.numTilesY);
    if (_textureSheetAnimationFrames == 0) {
        _textureSheetAnimationFrames = tilesX * tilesY;
        _textureSheetAnimationFrameSize = {1.0f / static_cast<float>(tilesX), 1.0f / static_cast<float>(tilesY)};
    }
    int frame = 0;
    switch (sheet.animation) {
        case Engine::ParticleSystemAnimationType::WholeSheet:
            // In a sheet of 4 by 2 tiles, progress 0.6 gives floor(4.8) = frame 4, which is column
            // 0, row 1, and the rectangle (0, 0.5, 0.25, 1).
            frame = static_cast<int>(std::floor(progress * static_cast<float>(_textureSheetAnimationFrames)));
            break;
        case Engine::ParticleSystemAnimationType::SingleRow:
            // Only the tiles of one row take part: with 4 columns and row 1, progress 0.6 gives 2
            // + 4 = frame 6.
            frame = static_cast<int>(std::floor(progress * static_cast<float>(tilesX))) + sheet.rowIndex * tilesX;
            break;
    }
    frame %= _textureSheetAnimationFrames;
    // The remainder of a negative number is negative in C++, so frame -1 of 8 becomes 7.
    if (frame < 0) frame += _textureSheetAnimationFrames;
    const int column = frame % tilesX, row = frame / tilesX;
    const float u0 = _textureSheetAnimationFrameSize.x * static_cast<float>(column);
    const float v0 = _textureSheetAnimationFrameSize.y * static_cast<float>(row);
    return {u0, v0, u0 + _textureSheetAnimationFrameSize.x, v0 + _textureSheetAnimationFrameSize.y};
}

void UIParticleSystem::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    if (!_pSystem || !gameObject().ActiveInHierarchy()) return;
    const int count = _pSystem->GetParticles(std::span<Engine::Particle>(_particles));
    const bool local = _mainModule->simulationSpace == Engine::ParticleSystemSimulationSpace::Local;
    // World-space particles do not move with the object, so its position is subtracted to make
    // them relative to it; local ones already are.
    const Engine::Vector3 origin = local ? Engine::Vector3{} : WorldPosition(*_transform);
    const Engine::Canvas* canvas = GetCanvas();
    const float scaleFactor = canvas ? canvas->ScaleFactor() : 1;
    for (int i = 0; i < count; ++i) {
        const Engine::Particle& particle = _particles[static_cast<size_t>(i)];
        Engine::Vector2 p{particle.position.x - origin.x, particle.position.y - origin.y};
        // Initialize sets Hierarchy, so this applies only if the mode is changed afterwards. A
        // scale factor of zero is left out of the division.
        if (_mainModule->scalingMode == Engine::ParticleSystemScalingMode::Shape && scaleFactor != 0)
            p = {p.x / scaleFactor, p.y / scaleFactor};
        const float rotation = -particle.rotation * 0.0174532924f;
        const float rotation90 = rotation + 1.5707964f;
        const Engine::Color color = particle.GetCurrentColor(*_pSystem);
        // Half the size, because corners are measured from the particle's centre.
        const float size = particle.GetCurrentSize(*_pSystem) * 0.5f;
        const auto [u0, v0, u1, v1] = TextureRect(particle);

        // Must keep the order of the corners below: lower left, upper left, upper right, lower
        // right.
        const std::array<Engine::Vector2, 4> uv{{{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}}};
        std::array<Engine::Vector2, 4> corner;
        // An unrotated particle needs no sines or cosines; the result equals the general case at
        // angle zero.
        if (rotation == 0) {
            corner = {{{p.x - size, p.y - size},
                       {p.x - size, p.y + size},
                       {p.x + size, p.y + size},
                       {p.x + size, p.y - size}}};
        } else {
            // The quad's two half axes, a quarter turn apart; each corner is the centre plus or
            // minus both.
            const Engine::Vector2 right{std::cos(rotation) * size, std::sin(rotation) * size};
            const Engine::Vector2 up{std::cos(rotation90) * size, std::sin(rotation90) * size};
            corner = {{{p.x - right.x - up.x, p.y - right.y - up.y},
                       {p.x - right.x + up.x, p.y - right.y + up.y},
                       {p.x + right.x + up.x, p.y + right.y + up.y},
                       {p.x + right.x - up.x, p.y + right.y - up.y}}};
        }
        for (size_t k = 0; k < 4; ++k) _quad[k] = {{corner[k].x, corner[k].y, 0}, color, uv[k]};
        vh.AddUIVertexQuad(_quad);
    }
}
