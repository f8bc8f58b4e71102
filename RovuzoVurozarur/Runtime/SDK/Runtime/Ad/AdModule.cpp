/*
 * Funnels the four initialisation steps into one guarded set-up, so whichever step runs first does
 * the work and the dependency lists are not read. The set-up is synchronous and its standard
 * exceptions are logged here, so the task handed back is complete even after a failure.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdModule.h"

#include <exception>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

namespace DadodeZOZ::Ad {

ENGINE_REGISTER_CLASS(AdModule, Core::SDKModule);

Engine::Task<> AdModule::DoInitializeOnLaunch(const Core::DependencyList&) { return InitializeAd(); }
Engine::Task<> AdModule::DoInitializeOnShowLoading(const Core::DependencyList&) { return InitializeAd(); }
Engine::Task<> AdModule::DoInitializeOnGameAssetReady(const Core::DependencyList&) { return InitializeAd(); }
Engine::Task<> AdModule::DoInitializeOnUserLoginFinish(const Core::DependencyList&) { return InitializeAd(); }

Engine::Task<> AdModule::InitializeAd() {
    if (_isInitialized) return Engine::Task<>::Completed();
    try {
        if (!Provider) {
            auto provider = std::make_shared<MaxProvider>();
            Provider = provider;
            provider->Init();
            // Reached only when Init returned without throwing, so a provider whose start failed
            // is not installed here.
            Core::Singleton<Core::SDK>::Instance().InstallDependency(provider);
        }
        // Set last inside the try, so a throw above leaves it false.
        _isInitialized = true;
    } catch (const std::exception& e) {
        RovuzoVurozarur::Log::Error(std::string("[AdModule] Failed to initialize: ") + e.what());
        // C++ exceptions carry no stack trace.
        RovuzoVurozarur::Log::Error(std::string("[AdModule] StackTrace: "));
    }
    return Engine::Task<>::Completed();
}

}  // namespace DadodeZOZ::Ad
