/*
 * Launch creates the account, installs it in the SDK singleton and then hooks up error delivery,
 * all before the returned task is handed back.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountModule.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

namespace DadodeZOZ::Account {

ENGINE_REGISTER_CLASS(AccountModule, Core::SDKModule);

Engine::Task<> AccountModule::DoInitializeOnLaunch(const Core::DependencyList&) {
    _account = Account::Create();
    Core::Singleton<Core::SDK>::Instance().InstallDependency(_account);
    SubscribeEvents();
    return Engine::Task<>::Completed();
}

void AccountModule::SubscribeEvents() {
    // The lambda reads the member when an event arrives, so an error before creation is dropped.
    SubscribeEvent<Core::EventSDkError>([this](const Core::EventSDkError& error) {
        if (_account) _account->HandleSDKError(error);
    });
}

}  // namespace DadodeZOZ::Account
