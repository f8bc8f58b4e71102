#pragma once
// FsmState<T>: base of the states of a machine whose owner is a T. A machine
// holds one object per state class; concrete states override the callbacks
// they need (all do nothing by default):
//
//   OnInit     once, when the machine is created
//   OnEnter    when the state becomes current
//   OnUpdate   every frame while current
//   OnLeave    when it stops being current; isShutdown is true when the
//              machine is being destroyed
//   OnDestroy  once, when the machine is destroyed
//
// A state moves its machine on with ChangeState: the current state's OnLeave
// and the target's OnEnter run at once, inside the call, also when it is made
// from OnEnter or OnUpdate. A handle passed to a callback may be kept (see
// FsmHandle.h). The operations that take a state class by type recognise the
// machine's own states; telling any other class apart as "not a state" needs
// the class registered with its bases (ENGINE_REGISTER_CLASS(MyState,
// FsmState<Owner>)), and FsmState<Owner> with ENGINE_REGISTER_ABSTRACT.
//
// Main thread only.
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm.h"

namespace RovuzoVurozarur {

template <class T>
class FsmState {
public:
    virtual ~FsmState() = default;

protected:
    FsmState() = default;

    virtual void OnInit(const IFsm<T>& /*fsm*/) {}
    virtual void OnEnter(const IFsm<T>& /*fsm*/) {}
    virtual void OnUpdate(const IFsm<T>& /*fsm*/, float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void OnLeave(const IFsm<T>& /*fsm*/, bool /*isShutdown*/) {}
    virtual void OnDestroy(const IFsm<T>& /*fsm*/) {}

    // Throws FrameworkException: "FSM is invalid." for a handle that reaches
    // no live machine, and the machine's ChangeState messages.
    template <class TState>
    void ChangeState(const IFsm<T>& fsm) {
        fsm.Require().template ChangeState<TState>();
    }
    // Also "State type is invalid." / "State type '{0}' is invalid.".
    void ChangeState(const IFsm<T>& fsm, const Engine::Type* stateType) {
        Fsm<T>& machine = fsm.Require();
        machine.StateOfType(stateType);
        machine.ChangeState(stateType);
    }

private:
    friend class Fsm<T>;
};

}  // namespace RovuzoVurozarur

// States use their handle, whose bodies need the machine, which in turn needs
// FsmState's definition above: so they come after it.
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm-inl.h"
