#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTaskHook.h"

namespace DadodeZOZ::Core::SDKUtil::MainThreadTask::Detail {

// Not wired yet: the update driver's listener facade is still to come.
void HookDrain(void (*)()) {}
void StartRoutine(Engine::Routine) {}

}  // namespace DadodeZOZ::Core::SDKUtil::MainThreadTask::Detail
