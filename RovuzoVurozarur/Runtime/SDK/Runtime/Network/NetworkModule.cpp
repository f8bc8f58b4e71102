/*
 * Puts the backend transport in place: the launch step runs the virtual InstallINetwork, which a
 * subclass can replace, and returns an already completed task.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

namespace DadodeZOZ::Network {

ENGINE_REGISTER_CLASS(NetworkModule, Core::SDKModule);

Engine::Task<> NetworkModule::DoInitializeOnLaunch(const Core::DependencyList&) {
    InstallINetwork();
    return Engine::Task<>::Completed();
}

Engine::Task<> NetworkModule::DoInitializeOnUserLoginFinish(const Core::DependencyList&) {
    return Engine::Task<>::Completed();
}

void NetworkModule::InstallINetwork() {
    // The member and the SDK registration get the same object.
    network = std::make_shared<WebRequestNetwork>();
    Core::Singleton<Core::SDK>::Instance().InstallDependency(network);
}

}  // namespace DadodeZOZ::Network
