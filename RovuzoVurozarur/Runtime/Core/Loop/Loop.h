#pragma once
// Utility::Loop: the facade through which code that is not a scene component
// registers frame, fixed-step, end-of-frame, destroy and pause listeners and
// starts routines, without holding the update driver (IUpdateDriver) itself.
//
// The driver is obtained from ModuleSystem on first use and again after the
// module system was shut down, so the facade never calls a destroyed driver.
//
// Timing: the three frame-list adds wait once more before they reach the
// driver, which waits once again: a callback added during a frame's update is
// first called two frames later (a fixed-step callback at the fixed steps of
// that frame). A removal issued while an add of the same callback is still
// waiting cancels that add. Adds still waiting when the module system shuts
// down are dropped with the driver they were meant for. Every other operation
// forwards at once.
//
// Named routines (GameRoutine) run on a given component, on a
// GameRoutineAgent of a given scene object, or on the update driver.
//
// Main thread only.
//
// It reaches the driver through the module system and logs, so it sits
// above both in a folder of its own rather than with the helpers in Utility
// that they build on.
#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/RoutineHandle.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/GameRoutine.h"

namespace RovuzoVurozarur::Utility::Loop {

using Listener = IUpdateDriver::Listener;
using PauseListener = IUpdateDriver::PauseListener;

// None, with the error line "StartRoutine {name} failed, bindBehaviour is
// null", when the component is gone.
std::optional<GameRoutine> StartRoutine(std::string name, Engine::Routine routine,
                                        Engine::Handle<Engine::Behaviour> bindBehaviour);
// On the object's GameRoutineAgent, added when it has none. None, with the
// error line "StartRoutine {name} failed, BindGo is null", when the object is gone.
std::optional<GameRoutine> StartRoutine(std::string name, Engine::Routine routine,
                                        Engine::Handle<Engine::GameObject> bindGo);
// On the update driver; such a routine has no bound component, so
// StopRoutine(GameRoutine&) only empties its record.
GameRoutine StartGlobalRoutine(std::string name, Engine::Routine routine);
void StopRoutine(GameRoutine& routine);

// The update driver's routines; empty names and routines are ignored.
Engine::RoutineHandle StartRoutine(std::string_view methodName);
Engine::RoutineHandle StartRoutine(Engine::Routine routine);
Engine::RoutineHandle StartRoutine(std::string_view methodName, std::any value);
void StopRoutine(std::string_view methodName);
void StopRoutine(const Engine::Routine& routine);
void StopRoutine(const Engine::RoutineHandle& routine);
void StopAllRoutines();

void AddUpdateListener(const Listener& fun);
void AddFixedUpdateListener(const Listener& fun);
void AddLateUpdateListener(const Listener& fun);
void RemoveUpdateListener(const Listener& fun);
void RemoveFixedUpdateListener(const Listener& fun);
void RemoveLateUpdateListener(const Listener& fun);
void AddDestroyListener(const Listener& fun);
void RemoveDestroyListener(const Listener& fun);
// Forwarded to the driver, which registers nothing for these.
void AddOnDrawGizmosListener(const Listener& fun);
void RemoveOnDrawGizmosListener(const Listener& fun);
void AddOnApplicationPauseListener(const PauseListener& fun);
void RemoveOnApplicationPauseListener(const PauseListener& fun);

// The first component of type T on an object active in the hierarchy, or none.
template <class T>
Engine::Handle<T> FindObjectOfType() {
    return Engine::FindObjectOfType<T>();
}

}  // namespace RovuzoVurozarur::Utility::Loop
