/*
 * Maps four initialisation steps onto a single installation of the purchase service. Three of them
 * search their dependency list for IAP, while login-finish ignores its list and installs
 * regardless. The work is done before each step returns its completed task, and the stored pointer
 * makes repeated steps harmless.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPModule.h"

#include <algorithm>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::InAppPurchasing::IAPModule, DadodeZOZ::Core::SDKModule);

namespace DadodeZOZ::InAppPurchasing {

Engine::Task<> IAPModule::DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) {
    return InstallWhenAsked(needInstallDependencies);
}

Engine::Task<> IAPModule::DoInitializeOnShowLoading(const Core::DependencyList& needInstallDependencies) {
    return InstallWhenAsked(needInstallDependencies);
}

Engine::Task<> IAPModule::DoInitializeOnGameAssetReady(const Core::DependencyList& needInstallDependencies) {
    return InstallWhenAsked(needInstallDependencies);
}

Engine::Task<> IAPModule::DoInitializeOnUserLoginFinish(const Core::DependencyList&) {
    InstallIAP();
    return Engine::Task<>::Completed();
}

Engine::Task<> IAPModule::InstallWhenAsked(const Core::DependencyList& needInstallDependencies) {
    // Types are compared by address, so the list must hold the same type object that TypeOf
    // returns.
    const Engine::Type* iap = &Engine::TypeOf<IAP>();
    if (std::find(needInstallDependencies.begin(), needInstallDependencies.end(), iap) != needInstallDependencies.end())
        InstallIAP();
    return Engine::Task<>::Completed();
}

void IAPModule::InstallIAP() {
    if (_iapImpl) return;
    // IAPImpl calls weak_from_this for its delayed work, which needs an object owned by a shared
    // pointer.
    _iapImpl = std::make_shared<IAPImpl>();
    Core::Singleton<Core::SDK>::Instance().InstallDependency(_iapImpl);
}

}  // namespace DadodeZOZ::InAppPurchasing
