#pragma once
// IAPModule: the SDK module of the purchase service. It installs IAPImpl
// (served as IAP) at the first initialisation step whose list asks for IAP,
// and at the latest at the login-finish step; nothing talks to the store
// until the game logic calls IAP::Init.
//
// Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"

namespace DadodeZOZ::InAppPurchasing {

class IAPModule : public Core::SDKModule {
public:
    // Each completes at once.
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;
    Engine::Task<> DoInitializeOnShowLoading(const Core::DependencyList& needInstallDependencies) override;
    Engine::Task<> DoInitializeOnGameAssetReady(const Core::DependencyList& needInstallDependencies) override;
    Engine::Task<> DoInitializeOnUserLoginFinish(const Core::DependencyList& needInstallDependencies) override;

private:
    // Once per module: creates the service and registers it.
    void InstallIAP();
    Engine::Task<> InstallWhenAsked(const Core::DependencyList& needInstallDependencies);

    std::shared_ptr<IAPImpl> _iapImpl;
};

}  // namespace DadodeZOZ::InAppPurchasing
