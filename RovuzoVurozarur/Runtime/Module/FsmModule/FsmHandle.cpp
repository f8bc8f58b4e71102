/*
 * Answers each query by following the shared link to the machine at the time of the call, so a
 * handle whose link is empty or cut gives a neutral result (empty, zero, not running) without
 * touching a pooled object.
 */
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmHandle.h"

#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmBase.h"

namespace RovuzoVurozarur {

std::string_view FsmHandle::Name() const {
    const FsmBase* machine = Machine();
    return machine ? std::string_view(machine->Name()) : std::string_view();
}

std::string FsmHandle::FullName() const {
    if (const FsmBase* machine = Machine()) return machine->FullName();
    // The link outlives the machine and keeps its owner type, so a destroyed machine still yields
    // the type's name, though no longer its own.
    return _link ? TypeNamePair(_link->ownerType).ToString() : std::string();
}

int FsmHandle::FsmStateCount() const {
    const FsmBase* machine = Machine();
    return machine ? machine->FsmStateCount() : 0;
}

bool FsmHandle::IsRunning() const {
    const FsmBase* machine = Machine();
    return machine && machine->IsRunning();
}

bool FsmHandle::IsDestroyed() const {
    const FsmBase* machine = Machine();
    return !machine || machine->IsDestroyed();
}

std::string_view FsmHandle::CurrentStateName() const {
    const FsmBase* machine = Machine();
    return machine ? machine->CurrentStateName() : std::string_view();
}

float FsmHandle::CurrentStateTime() const {
    const FsmBase* machine = Machine();
    return machine ? machine->CurrentStateTime() : 0.0f;
}

}  // namespace RovuzoVurozarur
