/*
 * Forwards each operation of the typed handle to the machine behind it, looked up anew on every
 * call. Queries and RemoveData take a missing machine as an ordinary case and answer with null,
 * false or an empty value, while Start and SetData go through Require, which throws. The
 * operations are const because they leave the handle itself unchanged, even where they change the
 * machine.
 */
#pragma once
// The bodies of IFsm<T>'s operations (IFsm.h documents them): each reaches the
// machine, so this header brings in its definition (Fsm.h). Include it where
// a handle is used; naming the type needs only IFsm.h.
#include <any>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/Fsm.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm.h"

namespace RovuzoVurozarur {

template <class T>
template <class TState>
void IFsm<T>::Start() const {
    // The `template` keyword is needed because Require's result depends on T; without it the `<`
    // would be read as a comparison.
    Require().template Start<TState>();
}

template <class T>
void IFsm<T>::Start(const Engine::Type* stateType) const {
    // Require runs first, so a dead handle reports "FSM is invalid." whatever stateType holds,
    // null included.
    Require().Start(stateType);
}

template <class T>
template <class TState>
bool IFsm<T>::HasState() const {
    const Fsm<T>* machine = Machine();
    return machine && machine->template HasState<TState>();
}

template <class T>
template <class TState>
TState* IFsm<T>::GetState() const {
    const Fsm<T>* machine = Machine();
    return machine ? machine->template GetState<TState>() : nullptr;
}

template <class T>
template <class TData>
TData IFsm<T>::GetData(std::string_view name) const {
    const Fsm<T>* machine = Machine();
    // Both branches are compiled, so TData must be default-constructible even when the name is
    // known to hold a value.
    return machine ? machine->template GetData<TData>(name) : TData{};
}

template <class T>
template <class TData>
void IFsm<T>::SetData(std::string_view name, TData data) const {
    Require().SetData(name, std::move(data));
}

template <class T>
Fsm<T>& IFsm<T>::Require() const {
    Fsm<T>* machine = Machine();
    // FsmState's ChangeState relies on this check too, so a state that kept its handle past the
    // machine's end gets this exception instead of a null reference.
    if (!machine) throw FrameworkException("FSM is invalid.");
    return *machine;
}

template <class T>
T* IFsm<T>::Owner() const {
    const Fsm<T>* machine = Machine();
    return machine ? machine->Owner() : nullptr;
}

template <class T>
FsmState<T>* IFsm<T>::CurrentState() const {
    const Fsm<T>* machine = Machine();
    return machine ? machine->CurrentState() : nullptr;
}

template <class T>
FsmState<T>* IFsm<T>::LastState() const {
    const Fsm<T>* machine = Machine();
    return machine ? machine->LastState() : nullptr;
}

template <class T>
bool IFsm<T>::HasState(const Engine::Type* stateType) const {
    const Fsm<T>* machine = Machine();
    return machine && machine->HasState(stateType);
}

template <class T>
FsmState<T>* IFsm<T>::GetState(const Engine::Type* stateType) const {
    const Fsm<T>* machine = Machine();
    return machine ? machine->GetState(stateType) : nullptr;
}

template <class T>
std::vector<FsmState<T>*> IFsm<T>::GetAllStates() const {
    std::vector<FsmState<T>*> results;
    GetAllStates(results);
    return results;
}

template <class T>
void IFsm<T>::GetAllStates(std::vector<FsmState<T>*>& results) const {
    // Emptied before the machine is looked up, so a dead handle leaves an empty list and not the
    // caller's old entries.
    results.clear();
    if (const Fsm<T>* machine = Machine()) machine->GetAllStates(results);
}

template <class T>
bool IFsm<T>::HasData(std::string_view name) const {
    const Fsm<T>* machine = Machine();
    // The machine checks the name, so with a dead handle even an empty name gives false and does
    // not throw.
    return machine && machine->HasData(name);
}

template <class T>
std::any IFsm<T>::GetData(std::string_view name) const {
    const Fsm<T>* machine = Machine();
    return machine ? machine->GetData(name) : std::any();
}

template <class T>
bool IFsm<T>::RemoveData(std::string_view name) const {
    Fsm<T>* machine = Machine();
    return machine && machine->RemoveData(name);
}

}  // namespace RovuzoVurozarur
