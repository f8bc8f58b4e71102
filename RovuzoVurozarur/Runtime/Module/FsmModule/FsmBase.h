#pragma once
// FsmBase: what every state machine answers whatever its owner type, for
// listings (the debugger) and for FsmModule, which alone updates machines and
// shuts them down. Concrete machines are Fsm<T>.
//
// Main thread only.
#include <string>
#include <string_view>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur {

class FsmModule;

class FsmBase {
public:
    FsmBase(const FsmBase&) = delete;
    FsmBase& operator=(const FsmBase&) = delete;
    virtual ~FsmBase() = default;

    // Empty for an unnamed machine.
    const std::string& Name() const { return _name; }
    // The owner type's full name, followed by a point and the name when the
    // name is not empty.
    std::string FullName() const;

    virtual const Engine::Type& OwnerType() const = 0;
    virtual int FsmStateCount() const = 0;
    // True while a state is current.
    virtual bool IsRunning() const = 0;
    virtual bool IsDestroyed() const = 0;
    // The full class name of the current state; empty while stopped.
    virtual std::string_view CurrentStateName() const = 0;
    // Scaled seconds spent in the current state.
    virtual float CurrentStateTime() const = 0;

protected:
    FsmBase() = default;
    void SetName(std::string_view name) { _name = name; }

private:
    friend class FsmModule;
    // Advances the current state once; called every frame.
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    // Destroys the machine: it goes back to the memory pool.
    virtual void Shutdown() = 0;

    std::string _name;
};

}  // namespace RovuzoVurozarur
