#pragma once
// IUpdateDriver: how code that is not a scene component receives the
// engine's per-frame, fixed-step, end-of-frame, destroy and pause
// notifications and runs routines. Served by ModuleSystem
// (GetModule<IUpdateDriver>()); most callers go through Utility::Loop.
//
// Timing: an add to the three frame lists takes effect at a later frame (the
// update and end-of-frame lists at the next frame's update stage, the fixed
// list at the end of the next frame's early update), so a callback added
// during a frame is first called in the next one. A removal issued before a
// waiting add took effect cancels that add. Every other list operation acts
// at once. Listeners are removed by identity (Engine::Delegate).
//
// Invalid arguments (an empty method name, an empty routine or handle) are
// ignored; nothing reports failures. Main thread only.
#include <any>
#include <string_view>

#include "Engine/Core/Delegate.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/RoutineHandle.h"

namespace RovuzoVurozarur {

class IUpdateDriver {
public:
    using Listener = Engine::Delegate<void()>;
    // Called with true when the app goes to the background, false when it comes back.
    using PauseListener = Engine::Delegate<void(bool)>;

    virtual ~IUpdateDriver() = default;

    // A routine method registered on the driver's component (ENGINE_REGISTER_ROUTINE).
    virtual Engine::RoutineHandle StartRoutine(std::string_view methodName) = 0;
    // Its first step runs inside the call.
    virtual Engine::RoutineHandle StartRoutine(Engine::Routine routine) = 0;
    virtual Engine::RoutineHandle StartRoutine(std::string_view methodName, std::any value) = 0;
    virtual void StopRoutine(std::string_view methodName) = 0;
    virtual void StopRoutine(const Engine::Routine& routine) = 0;
    virtual void StopRoutine(const Engine::RoutineHandle& routine) = 0;
    virtual void StopAllRoutines() = 0;

    virtual void AddUpdateListener(const Listener& callback) = 0;
    virtual void AddFixedUpdateListener(const Listener& callback) = 0;
    virtual void AddLateUpdateListener(const Listener& callback) = 0;
    virtual void RemoveUpdateListener(const Listener& callback) = 0;
    virtual void RemoveFixedUpdateListener(const Listener& callback) = 0;
    virtual void RemoveLateUpdateListener(const Listener& callback) = 0;
    virtual void AddDestroyListener(const Listener& callback) = 0;
    virtual void RemoveDestroyListener(const Listener& callback) = 0;
    // The editor's debug-drawing lists take listeners only through the
    // driver's component; these make sure the driver's scene object exists
    // and register nothing.
    virtual void AddOnDrawGizmosListener(const Listener& callback) = 0;
    virtual void RemoveOnDrawGizmosListener(const Listener& callback) = 0;
    virtual void AddOnDrawGizmosSelectedListener(const Listener& callback) = 0;
    virtual void RemoveOnDrawGizmosSelectedListener(const Listener& callback) = 0;
    virtual void AddOnApplicationPauseListener(const PauseListener& callback) = 0;
    virtual void RemoveOnApplicationPauseListener(const PauseListener& callback) = 0;
};

}  // namespace RovuzoVurozarur
