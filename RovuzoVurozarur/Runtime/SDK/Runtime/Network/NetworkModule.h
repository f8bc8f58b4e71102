#pragma once
// NetworkModule: the SDK module of the backend transport. Its game-launch
// step creates the one WebRequestNetwork of the process and registers it,
// so it resolves as INetwork, IRemoteRequest, Network and WebRequestNetwork
// from then on; before that step nothing is registered under them.
//
// Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WebRequestNetwork.h"

namespace DadodeZOZ::Network {

class NetworkModule : public Core::SDKModule {
public:
    // InstallINetwork; completes at once.
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;
    // Nothing; completes at once.
    Engine::Task<> DoInitializeOnUserLoginFinish(const Core::DependencyList& needInstallDependencies) override;

    virtual void InstallINetwork();

    // The transport the launch step created.
    std::shared_ptr<WebRequestNetwork> network;
};

}  // namespace DadodeZOZ::Network
