#pragma once
// Fsm<T>: a state machine owned by a T, made of one state object per state
// class. Exactly one state is current while it runs; a change calls the old
// state's OnLeave and then the new one's OnEnter, at once. It also carries a
// small map of named data.
//
// Machines are pooled objects (MemoryPool): Create takes one from the pool,
// and the pool's release destroys it (current state's OnLeave with true, then
// every state's OnDestroy in the order given) and resets it for its next use.
// FsmModule does both for the machines it keeps; a caller that uses Create
// directly owns the machine until it releases it. Callers and states hold a
// machine through IFsm<T>, never by the object (FsmHandle.h explains why).
//
// Failures are misuse and throw FrameworkException:
//   "FSM owner is invalid.", "FSM states is invalid.",
//   "FSM '{0}' state '{1}' is already exist.",
//   "FSM is running, can not start again.",
//   "FSM '{0}' can not start state '{1}' which is not exist.",
//   "Current state is invalid.",
//   "FSM '{0}' can not change state to '{1}' which is not exist.",
//   "State type is invalid.", "State type '{0}' is invalid.",
//   "Data name is invalid."
// where {0} is the machine's key (owner type and name) and {1} a state class.
//
// Main thread only; no locks.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmBase.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmState.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm.h"

namespace RovuzoVurozarur {

template <class T>
class Fsm final : public FsmBase, public IMemory {
public:
    using States = std::vector<std::shared_ptr<FsmState<T>>>;

    // For the memory pool only; machines are made by Create.
    Fsm() = default;

    // A machine taken from the pool, not running, whose states have each had
    // OnInit in order (so a state is initialised before later ones are
    // examined). When a state is refused or its OnInit throws, the states
    // initialised so far get OnDestroy and the machine goes back to the pool
    // before the exception leaves.
    static Fsm* Create(std::string_view name, T* owner, const States& states);

    // This lifetime's handle; none once destroyed.
    const IFsm<T>& Handle() const { return _self; }

    T* Owner() const { return _owner; }
    const Engine::Type& OwnerType() const override { return Engine::TypeOf<T>(); }
    int FsmStateCount() const override { return static_cast<int>(_states.size()); }
    bool IsRunning() const override { return _currentState != nullptr; }
    bool IsDestroyed() const override { return _isDestroyed; }
    std::string_view CurrentStateName() const override {
        return _currentState ? std::string_view(_currentStateType->FullName()) : std::string_view();
    }
    float CurrentStateTime() const override { return _currentStateTime; }
    FsmState<T>* CurrentState() const { return _currentState.get(); }
    FsmState<T>* LastState() const { return _lastState.get(); }

    template <class TState>
    void Start() {
        RequireStopped();
        Enter(Find(StateTypeOf<TState>()), StateTypeOf<TState>(), CAN_NOT_START);
    }
    void Start(const Engine::Type* stateType) {
        RequireStopped();
        std::shared_ptr<FsmState<T>> state = StateOfType(stateType);  // checks the type before it is read
        Enter(std::move(state), *stateType, CAN_NOT_START);
    }

    template <class TState>
    void ChangeState() {
        RequireCurrent();
        Enter(Find(StateTypeOf<TState>()), StateTypeOf<TState>(), CAN_NOT_CHANGE);
    }
    void ChangeState(const Engine::Type* stateType) {
        RequireCurrent();
        std::shared_ptr<FsmState<T>> state = StateOfType(stateType);
        Enter(std::move(state), *stateType, CAN_NOT_CHANGE);
    }

    template <class TState>
    bool HasState() const {
        return Find(StateTypeOf<TState>()) != nullptr;
    }
    bool HasState(const Engine::Type* stateType) const { return StateOfType(stateType) != nullptr; }
    template <class TState>
    TState* GetState() const {
        return static_cast<TState*>(Find(StateTypeOf<TState>()).get());
    }
    FsmState<T>* GetState(const Engine::Type* stateType) const { return StateOfType(stateType).get(); }
    void GetAllStates(std::vector<FsmState<T>*>& results) const {
        results.clear();
        for (const StateEntry& entry : _states) results.push_back(entry.state.get());
    }

    bool HasData(std::string_view name) const {
        RequireDataName(name);
        return _dataMap.find(name) != _dataMap.end();
    }
    std::any GetData(std::string_view name) const {
        RequireDataName(name);
        auto found = _dataMap.find(name);
        return found != _dataMap.end() ? found->second : std::any();
    }
    template <class TData>
    TData GetData(std::string_view name) const {
        RequireDataName(name);
        auto found = _dataMap.find(name);
        return found != _dataMap.end() ? std::any_cast<TData>(found->second) : TData{};
    }
    template <class TData>
    void SetData(std::string_view name, TData data) {
        RequireDataName(name);
        _dataMap.insert_or_assign(std::string(name), std::any(std::move(data)));
    }
    bool RemoveData(std::string_view name) {
        RequireDataName(name);
        auto found = _dataMap.find(name);
        if (found == _dataMap.end()) return false;
        _dataMap.erase(found);
        return true;
    }

    // The type-checked lookup behind the operations that take a class by
    // type: none when the machine has no state of that class.
    const std::shared_ptr<FsmState<T>>& StateOfType(const Engine::Type* stateType) const {
        if (!stateType) throw FrameworkException("State type is invalid.");
        const std::shared_ptr<FsmState<T>>& state = Find(*stateType);
        if (!state && !stateType->Is<FsmState<T>>())
            throw FrameworkException(Utility::Text::Format("State type '{0}' is invalid.", stateType->FullName()));
        return state;
    }

    // Called by the pool on release: destroys the machine.
    void Clear() override;

private:
    static constexpr const char* CAN_NOT_START = "FSM '{0}' can not start state '{1}' which is not exist.";
    static constexpr const char* CAN_NOT_CHANGE = "FSM '{0}' can not change state to '{1}' which is not exist.";

    struct StateEntry {
        const Engine::Type* type;
        std::shared_ptr<FsmState<T>> state;
    };

    template <class TState>
    static const Engine::Type& StateTypeOf() {
        static_assert(std::is_base_of_v<FsmState<T>, TState>, "a state of this machine derives from FsmState<T>");
        return Engine::TypeOf<TState>();
    }

    static void RequireDataName(std::string_view name) {
        if (name.empty()) throw FrameworkException("Data name is invalid.");
    }

    TypeNamePair Key() const { return TypeNamePair(&Engine::TypeOf<T>(), Name()); }

    const std::shared_ptr<FsmState<T>>& Find(const Engine::Type& stateType) const {
        static const auto& none = *new const std::shared_ptr<FsmState<T>>();  // leaked on purpose: ProcessState.h
        for (const StateEntry& entry : _states)
            if (entry.type == &stateType) return entry.state;
        return none;
    }

    void RequireStopped() const {
        if (_currentState) throw FrameworkException("FSM is running, can not start again.");
    }
    void RequireCurrent() const {
        if (!_currentState) throw FrameworkException("Current state is invalid.");
    }

    void AddState(const std::shared_ptr<FsmState<T>>& state);
    // Leaves the current state, if any, and enters `target`; `missing` is the
    // message when the machine has no such state.
    void Enter(std::shared_ptr<FsmState<T>> target, const Engine::Type& targetType, const char* missing);
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override { MemoryPool::Release(this); }
    void Reset();

    std::shared_ptr<Detail::FsmLink> _link;
    IFsm<T> _self;
    T* _owner = nullptr;
    std::vector<StateEntry> _states;
    std::map<std::string, std::any, std::less<>> _dataMap;
    std::shared_ptr<FsmState<T>> _currentState;
    const Engine::Type* _currentStateType = nullptr;
    std::shared_ptr<FsmState<T>> _lastState;
    float _currentStateTime = 0;
    bool _isDestroyed = true;
};

template <class T>
Fsm<T>* Fsm<T>::Create(std::string_view name, T* owner, const States& states) {
    if (!owner) throw FrameworkException("FSM owner is invalid.");
    if (states.empty()) throw FrameworkException("FSM states is invalid.");
    Fsm* fsm = MemoryPool::Acquire<Fsm>();
    try {
        fsm->SetName(name);
        fsm->_owner = owner;
        fsm->_isDestroyed = false;
        fsm->_link = std::make_shared<Detail::FsmLink>(Detail::FsmLink{fsm, &Engine::TypeOf<T>()});
        fsm->_self = IFsm<T>(fsm->_link);
        for (const auto& state : states) fsm->AddState(state);
    } catch (...) {
        MemoryPool::Release(fsm);
        throw;
    }
    return fsm;
}

template <class T>
void Fsm<T>::AddState(const std::shared_ptr<FsmState<T>>& state) {
    if (!state) throw FrameworkException("FSM states is invalid.");
    const Engine::Type& type = Engine::TypeOfObject(*state);
    if (Find(type))
        throw FrameworkException(
            Utility::Text::Format("FSM '{0}' state '{1}' is already exist.", Key(), type.FullName()));
    _states.push_back(StateEntry{&type, state});
    try {
        state->OnInit(_self);
    } catch (...) {
        _states.pop_back();  // not initialised, so not destroyed either
        throw;
    }
}

template <class T>
void Fsm<T>::Enter(std::shared_ptr<FsmState<T>> target, const Engine::Type& targetType, const char* missing) {
    if (!target) throw FrameworkException(Utility::Text::Format(missing, Key(), targetType.FullName()));
    // Local copies: a callback may destroy this machine, and the pool may
    // hand the object to a new one, while the states still run.
    IFsm<T> self = _self;
    if (std::shared_ptr<FsmState<T>> leaving = _currentState) {
        leaving->OnLeave(self, false);
        if (!(_self == self)) return;  // destroyed while leaving: nothing left to enter
        _lastState = std::move(leaving);
    }
    _currentStateTime = 0;
    _currentState = target;
    _currentStateType = &targetType;
    target->OnEnter(self);
}

template <class T>
void Fsm<T>::Update(float elapseSeconds, float realElapseSeconds) {
    if (!_currentState) return;
    _currentStateTime += elapseSeconds;
    IFsm<T> self = _self;
    std::shared_ptr<FsmState<T>> current = _currentState;
    current->OnUpdate(self, elapseSeconds, realElapseSeconds);
}

template <class T>
void Fsm<T>::Clear() {
    // The reset happens even when a state's callback throws, so the object
    // never goes back to the pool half alive.
    struct ResetOnExit {
        Fsm* fsm;
        ~ResetOnExit() { fsm->Reset(); }
    } reset{this};
    if (_isDestroyed) return;
    IFsm<T> self = _self;
    if (std::shared_ptr<FsmState<T>> current = _currentState) current->OnLeave(self, true);
    std::vector<StateEntry> states = _states;  // kept alive through their OnDestroy
    for (const StateEntry& entry : states) entry.state->OnDestroy(self);
}

template <class T>
void Fsm<T>::Reset() {
    if (_link) _link->machine = nullptr;
    _link.reset();
    _self = IFsm<T>();
    SetName({});
    _owner = nullptr;
    _states.clear();
    _dataMap.clear();
    _currentState.reset();
    _currentStateType = nullptr;
    _lastState.reset();
    _currentStateTime = 0;
    _isDestroyed = true;
}

}  // namespace RovuzoVurozarur
