#pragma once
// Drives the water shader's clock: at every physics step it sets the float
// "u_time" of its mesh renderer's material to the game time (scaled) × 1.5.
// The material is the renderer's own: a shared one is copied on start, so
// other water surfaces keep their own clock. Main thread only.
#include <memory>

#include "Engine/Assets/Material.h"
#include "Engine/Scene/Behaviour.h"

class WaterTimeDriver : public Engine::Behaviour {
public:
    static constexpr const char* TimeProperty = "u_time";
    static constexpr float TimeFactor = 1.5f;

    // Properties read Name() / SetName(v); material() stays lower case: a member
    // named Material would hide that type in the class.
    const std::shared_ptr<Engine::Material>& material() const { return _material; }

    void Start() override;
    void FixedUpdate() override;

private:
    std::shared_ptr<Engine::Material> _material;
};
