#pragma once
// SDKModule: the unit the launch procedure installs in the SDK registry to
// bring one area of the SDK to life.
//
// A module does nothing when installed. It acts in the initialisation steps
// (InitializeStep): there it creates its services, registers them with
// SDK::InstallDependency, subscribes to events and fills SDK::Env through
// UpdateEnvironment. Each step operation answers a task; one that waits lets
// the next module start at once, and the registry awaits them together.
// Modules run in ascending InitializeOrder (15 unless a module says
// otherwise), installation order among equals. Main thread.
#include <string>
#include <vector>

#include "Engine/Core/Type.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventListenerHolder.h"

namespace DadodeZOZ::Core {

// Service interfaces a step is asked to bring up now; the shell passes none.
// A module whose service may start at more than one step reads it (the
// purchase module looks for IAP).
using DependencyList = std::vector<const Engine::Type*>;

class SDKModule : public EventListenerHolder {
public:
    static constexpr int DefaultInitializeOrder = 15;

    // Lower runs first.
    virtual int InitializeOrder() const { return _initializeOrder; }

    // Each answers a completed task here.
    virtual Engine::Task<> DoInitializeOnLaunch(const DependencyList& needInstallDependencies);
    virtual Engine::Task<> DoInitializeOnShowLoading(const DependencyList& needInstallDependencies);
    virtual Engine::Task<> DoInitializeOnGameAssetReady(const DependencyList& needInstallDependencies);
    virtual Engine::Task<> DoInitializeOnUserLoginFinish(const DependencyList& needInstallDependencies);

    // Drops every event subscription of the module.
    virtual void OnShutdown();

    // The module's short class name ("NativeModule").
    std::string GetName() const;

protected:
    // Fills fields of SDK::Env; nothing here.
    virtual void UpdateEnvironment() {}

private:
    const int _initializeOrder = DefaultInitializeOrder;
};

}  // namespace DadodeZOZ::Core
