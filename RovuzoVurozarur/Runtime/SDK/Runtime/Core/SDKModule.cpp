/*
 * Supplies a module's default behaviour: a step it does not override answers a completed task, so
 * it never holds up the registry's joint wait.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"

namespace DadodeZOZ::Core {

Engine::Task<> SDKModule::DoInitializeOnLaunch(const DependencyList&) { return Engine::Task<>::Completed(); }

Engine::Task<> SDKModule::DoInitializeOnShowLoading(const DependencyList&) { return Engine::Task<>::Completed(); }

Engine::Task<> SDKModule::DoInitializeOnGameAssetReady(const DependencyList&) { return Engine::Task<>::Completed(); }

Engine::Task<> SDKModule::DoInitializeOnUserLoginFinish(const DependencyList&) { return Engine::Task<>::Completed(); }

void SDKModule::OnShutdown() { ClearUp(); }

// Asks for the object's dynamic type, so a derived module reports its own name.
std::string SDKModule::GetName() const { return Engine::TypeOfObject(*this).Name(); }

}  // namespace DadodeZOZ::Core
