#pragma once
// IFsm<T>: the handle through which callers and states use a machine whose
// owner is a T. It refers to one lifetime of the machine (FsmHandle.h): once
// the machine is destroyed, queries answer as for a destroyed machine (no
// owner, no states, no data) and Start and SetData throw FrameworkException
// "FSM is invalid.", so a kept handle never reaches a later machine that
// reuses the pooled object.
//
// Failures throw FrameworkException with the texts of Fsm.h. Main thread only.
//
// The operations reach the machine, so their bodies need its definition:
// they are in IFsm-inl.h, which code that uses a handle includes (IFsmModule.h
// and FsmState.h do). This header alone is enough to name the type.
#include <any>
#include <memory>
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmHandle.h"

namespace RovuzoVurozarur {

template <class T>
class Fsm;
template <class T>
class FsmState;

template <class T>
class IFsm : public FsmHandle {
public:
    // Refers to no machine.
    IFsm() = default;

    T* Owner() const;
    // None while the machine is stopped.
    FsmState<T>* CurrentState() const;
    // The state left by the last change; none before the first.
    FsmState<T>* LastState() const;

    // Makes the state of that class current and calls its OnEnter.
    template <class TState>
    void Start() const;
    void Start(const Engine::Type* stateType) const;

    template <class TState>
    bool HasState() const;
    bool HasState(const Engine::Type* stateType) const;
    // The state of that class, or none. Valid while the machine lives.
    template <class TState>
    TState* GetState() const;
    FsmState<T>* GetState(const Engine::Type* stateType) const;
    // Every state, in the order the machine was given them.
    std::vector<FsmState<T>*> GetAllStates() const;
    // The same into `results`, which is emptied first.
    void GetAllStates(std::vector<FsmState<T>*>& results) const;

    // Named data. An empty name throws "Data name is invalid.".
    bool HasData(std::string_view name) const;
    // The stored value, or TData{} when the name holds nothing. A value of
    // another type throws std::bad_any_cast.
    template <class TData>
    TData GetData(std::string_view name) const;
    // The stored value; empty when the name holds nothing.
    std::any GetData(std::string_view name) const;
    // Stores or replaces a copy of `data`.
    template <class TData>
    void SetData(std::string_view name, TData data) const;
    // False when the name held nothing.
    bool RemoveData(std::string_view name) const;

private:
    friend class Fsm<T>;
    friend class FsmState<T>;
    friend class IFsmModule;

    explicit IFsm(std::shared_ptr<Detail::FsmLink> link) : FsmHandle(std::move(link)) {}
    // Only for a handle known to refer to a machine of owner T.
    explicit IFsm(FsmHandle handle) : FsmHandle(std::move(handle)) {}

    Fsm<T>* Machine() const { return static_cast<Fsm<T>*>(FsmHandle::Machine()); }
    // The live machine; throws "FSM is invalid." otherwise.
    Fsm<T>& Require() const;
};

}  // namespace RovuzoVurozarur
