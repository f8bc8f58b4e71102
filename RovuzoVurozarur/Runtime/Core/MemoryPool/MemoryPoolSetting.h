#pragma once
// MemoryPoolSetting: the boot scene's component that switches the memory
// pool's strict checks on or off when it starts, from its serialized field
// "m_EnableStrictCheck" (a MemoryStrictCheckType number; a value outside the
// enumeration leaves them off), and then destroys its own scene object.
// Until then the pool runs without strict checks. Main thread only.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryStrictCheckType.h"

namespace RovuzoVurozarur {

class MemoryPoolSetting final : public Engine::Behaviour {
public:
    // The pool's own switch, read and written directly.
    bool EnableStrictCheck() const;
    void SetEnableStrictCheck(bool enable);

    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Start() override;

private:
    MemoryStrictCheckType m_EnableStrictCheck = MemoryStrictCheckType::OnlyEnableWhenDevelopment;
};

}  // namespace RovuzoVurozarur
