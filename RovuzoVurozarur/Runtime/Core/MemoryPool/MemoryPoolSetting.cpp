/*
 * Turns the serialized check mode into one boolean when the scene starts, hands it to the memory
 * pool's static switch and then gives up the scene object.
 */
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPoolSetting.h"

#include "Engine/App/Application.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(MemoryPoolSetting, Engine::Behaviour);

namespace {

// The two middle modes ask the engine at run time, so one serialized value can give different
// answers in different builds.
bool StrictCheckFor(MemoryStrictCheckType setting) {
    switch (setting) {
        case MemoryStrictCheckType::AlwaysEnable: return true;
        case MemoryStrictCheckType::OnlyEnableWhenDevelopment: return Engine::Application::IsDevelopmentBuild();
        case MemoryStrictCheckType::OnlyEnableInEditor: return Engine::Application::IsEditor();
        case MemoryStrictCheckType::AlwaysDisable: return false;
    }
    return false;
}

}  // namespace

bool MemoryPoolSetting::EnableStrictCheck() const { return MemoryPool::EnableStrictCheck(); }

void MemoryPoolSetting::SetEnableStrictCheck(bool enable) { MemoryPool::SetEnableStrictCheck(enable); }

void MemoryPoolSetting::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("m_EnableStrictCheck", m_EnableStrictCheck);
}

void MemoryPoolSetting::Start() {
    SetEnableStrictCheck(StrictCheckFor(m_EnableStrictCheck));
    // The whole object goes, with any other component on it; the setting outlasts it because it
    // was handed to the pool.
    Engine::Destroy(Engine::Handle<Engine::GameObject>(&gameObject()));
}

}  // namespace RovuzoVurozarur
