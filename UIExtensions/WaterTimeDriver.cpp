/*
 * Feeds game time to a material copy made in Start; when the object has no mesh renderer or no
 * material, _material stays null and the physics steps do nothing.
 */
#include "UIExtensions/WaterTimeDriver.h"

#include "Engine/Loop/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/MeshRenderer.h"

ENGINE_REGISTER_COMPONENT(WaterTimeDriver, Engine::Behaviour);

void WaterTimeDriver::Start() {
    Engine::Handle<Engine::MeshRenderer> renderer = gameObject().GetComponent<Engine::MeshRenderer>();
    if (!renderer || !renderer->GetMaterial()) return;
    _material = std::make_shared<Engine::Material>(*renderer->GetMaterial());
    renderer->SetMaterial(_material);
}

void WaterTimeDriver::FixedUpdate() {
    if (_material) _material->SetFloat(TimeProperty, Engine::Time::time() * TimeFactor);
}
