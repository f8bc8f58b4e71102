/*
 * Carries out the launch step in a fixed order: the service is created, kept in _native, installed
 * in the SDK and then read to fill the environment. All this is done before the task is returned,
 * already completed.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/NativeModule.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/Native.h"

namespace DadodeZOZ::Native::Bridge {

ENGINE_REGISTER_CLASS(NativeModule, Core::SDKModule);

Engine::Task<> NativeModule::DoInitializeOnLaunch(const Core::DependencyList&) {
    auto native = std::make_shared<Native>();
    _native = native;
    Core::Singleton<Core::SDK>::Instance().InstallDependency(native);
    UpdateEnvironment();
    return Engine::Task<>::Completed();
}

// Uses _native without a test, so it must not run before DoInitializeOnLaunch has set it. Reading
// the device id here also creates and stores it on a first run.
void NativeModule::UpdateEnvironment() {
    Core::Environment& env = Core::SDK::Env();
    env.SetAppVersionCode(_native->GetVersionCode());
    env.SetDeviceType(_native->GetDeviceType());
    env.SetDeviceId(_native->GetDeviceId());
    env.SetInstalledAt(_native->GetAppInstallTime());
    env.SetSystemFontScale(_native->GetSystemFontSize());
}

}  // namespace DadodeZOZ::Native::Bridge
