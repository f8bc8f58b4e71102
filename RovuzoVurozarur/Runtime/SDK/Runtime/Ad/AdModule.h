#pragma once
// AdModule: the SDK module of the ads. Its first initialisation step creates
// the ad provider (MaxProvider), starts it and registers it (MaxProvider,
// IAdProvider); every later step finds it done. A step whose set-up threw
// is logged and the next step tries again, creating a provider only when
// none exists. Each step completes at once: the mediation SDK reports
// itself initialised later, on its own.
//
// Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/Interface/IAdProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"

namespace DadodeZOZ::Ad {

class AdModule : public Core::SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;
    Engine::Task<> DoInitializeOnShowLoading(const Core::DependencyList& needInstallDependencies) override;
    Engine::Task<> DoInitializeOnGameAssetReady(const Core::DependencyList& needInstallDependencies) override;
    Engine::Task<> DoInitializeOnUserLoginFinish(const Core::DependencyList& needInstallDependencies) override;

    std::shared_ptr<IAdProvider> Provider;

private:
    Engine::Task<> InitializeAd();

    bool _isInitialized = false;
};

}  // namespace DadodeZOZ::Ad
