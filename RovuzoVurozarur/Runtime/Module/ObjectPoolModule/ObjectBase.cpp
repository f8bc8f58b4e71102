/*
 * Sets a wrapper up for pooling and resets it for reuse. The shorter Initialize overloads fill in
 * an empty name, no lock or priority 0 and end in the last one, which alone checks and stores.
 */
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectBase.h"

#include <utility>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_ABSTRACT(ObjectBase, IMemory);

void ObjectBase::Initialize(ObjectTarget target) { Initialize({}, std::move(target), false, 0); }

void ObjectBase::Initialize(std::string_view name, ObjectTarget target) {
    Initialize(name, std::move(target), false, 0);
}

void ObjectBase::Initialize(std::string_view name, ObjectTarget target, bool locked) {
    Initialize(name, std::move(target), locked, 0);
}

// The third argument's type picks the overload: 5 means priority 5 and unlocked, true means locked
// with priority 0.
void ObjectBase::Initialize(std::string_view name, ObjectTarget target, int priority) {
    Initialize(name, std::move(target), false, priority);
}

void ObjectBase::Initialize(std::string_view name, ObjectTarget target, bool locked, int priority) {
    // Checked before any field is written, so a throw leaves the wrapper as it was.
    if (!target) throw FrameworkException(Utility::Text::Format("Target '{0}' is invalid.", name));
    _name = name;
    _target = std::move(target);
    _locked = locked;
    _priority = priority;
    _lastUseTime = ObjectPoolClock::UtcNow();
}

void ObjectBase::Clear() {
    _name.clear();
    // By now Release has run: the pool's record calls it before handing the wrapper back.
    _target = ObjectTarget();
    _locked = false;
    _priority = 0;
    _lastUseTime = {};
}

}  // namespace RovuzoVurozarur
