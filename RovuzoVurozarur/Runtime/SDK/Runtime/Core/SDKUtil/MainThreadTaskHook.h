#pragma once
// Where the main-thread queue meets the framework's update driver: the
// per-frame listener that drains it and the host of the routines it starts.
// Main thread only.
#include "Engine/Scene/Routine.h"

namespace DadodeZOZ::Core::SDKUtil::MainThreadTask::Detail {

// Adds `drain` to the update driver's per-frame listeners (obtaining the
// driver first); it is first called two frames later.
void HookDrain(void (*drain)());
// Starts a routine on the update driver; its first step runs inside the call.
void StartRoutine(Engine::Routine routine);

}  // namespace DadodeZOZ::Core::SDKUtil::MainThreadTask::Detail
