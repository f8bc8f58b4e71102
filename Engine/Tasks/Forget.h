#pragma once
// Forget(task): start-and-leave. The task runs on by itself (it keeps itself
// alive until its body ends); if it faults, the exception is written to the
// engine console as an error the moment it happens. A cancellation is an
// ordinary way to end and is not logged.
//
//   Forget(InitPackage(fsm));   // nobody awaits the boot step
#include "Engine/Tasks/Detail/TaskState.h"
#include "Engine/Tasks/Task.h"

namespace Engine {

template <class T>
void Forget(const Task<T>& task) {
    task.ContinueWith([](const Task<T>& finished) {
        if (finished.IsFaulted()) Detail::LogDetachedFailure(finished.Exception());
    });
}

}  // namespace Engine
