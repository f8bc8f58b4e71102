#pragma once
// NativeModule: the SDK module of the device bridge. Its launch step installs
// Native as the service INative and copies the device's facts into
// SDK::Env(): version code, device type, device id, install time and font
// scale, once. Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/Interface/INative.h"

namespace DadodeZOZ::Native::Bridge {

class NativeModule : public Core::SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;

protected:
    void UpdateEnvironment() override;

private:
    std::shared_ptr<INative> _native;
};

}  // namespace DadodeZOZ::Native::Bridge
