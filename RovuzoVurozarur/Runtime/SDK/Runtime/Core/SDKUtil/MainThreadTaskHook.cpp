/*
 * Both functions forward straight to the framework's Loop: the drain goes as a plain function
 * pointer, the routine is moved in.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTaskHook.h"

#include <utility>

#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"

namespace DadodeZOZ::Core::SDKUtil::MainThreadTask::Detail {

void HookDrain(void (*drain)()) { RovuzoVurozarur::Utility::Loop::AddUpdateListener(drain); }

void StartRoutine(Engine::Routine routine) { RovuzoVurozarur::Utility::Loop::StartRoutine(std::move(routine)); }

}  // namespace DadodeZOZ::Core::SDKUtil::MainThreadTask::Detail
