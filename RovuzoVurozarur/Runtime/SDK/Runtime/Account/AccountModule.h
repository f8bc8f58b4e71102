#pragma once
// AccountModule: the SDK module of the player's account. Its game-launch
// step (after the storage module's) creates the Account, which starts the
// automatic login, registers it (Account, IAccount, IAccountStatus) and
// subscribes the transport's token errors (EventSDkError) for it.
//
// Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Account.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"

namespace DadodeZOZ::Account {

class AccountModule : public Core::SDKModule {
public:
    // Completes at once; the automatic login runs on by itself.
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;

protected:
    void SubscribeEvents() override;

private:
    std::shared_ptr<Account> _account;
};

}  // namespace DadodeZOZ::Account
