#pragma once
// SDK: the one process-wide registry through which the SDK's parts and the
// game logic reach the SDK's modules and services.
//
//   SDK::Install<NativeModule>();                  // launch procedure
//   co_await Singleton<SDK>::Instance().OnGameLaunch();
//   sdk.InstallDependency(std::make_shared<Native>());   // a module's launch step
//   auto native = SDK::Of<INative>::Instance();    // callers, by interface
//
// Services: an object registered with InstallDependency is served under its
// class and under every interface and base class of it that carries
// IAutoResolvable, as the engine's type registry lists them (register the
// class with ENGINE_REGISTER_CLASS and its direct bases); the last
// registration under a type wins and nothing is removed.
//
// The registry is created by the first Singleton<SDK>::Instance() (in
// practice the first Install). Creating it makes number formatting and
// parsing locale-independent for the whole process, records the calling
// thread as the main thread, fills Env's platform and device facts, installs
// the outside-service configuration (IThirdPartyConfigProvider), then runs the
// creation steps tests added.
// A creation that throws leaves no registry behind; the next access tries
// again.
//
// Threading: no locks; the registry, Of<T> and SDKRef<T> belong to the main
// thread. MainThreadId may be read from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Environment.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/InitializeStep.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Singleton.h"

namespace DadodeZOZ::Core {

template <class T>
concept AutoResolvable = std::is_base_of_v<IAutoResolvable, T>;

template <class T>
concept SDKModuleClass = std::is_base_of_v<SDKModule, T> && std::is_default_constructible_v<T>;

class SDK {
public:
    // The service registered under T, resolved once and then kept: a later
    // registration under T does not reach it until ClearCachedInstance.
    template <AutoResolvable T>
    class Of;

    SDK(const SDK&) = delete;
    SDK& operator=(const SDK&) = delete;
    ~SDK();

    // Creates the registry if needed and adds a new T under the class T. A
    // class installed twice logs "<Name> already installed!" and keeps the
    // first. The module does nothing until its steps run.
    template <SDKModuleClass T>
    static void Install() {
        Singleton<SDK>::Instance().AddModule(Engine::TypeOf<T>(), [] { return std::make_unique<T>(); });
    }
    // The installed module of exactly class T, or null.
    template <SDKModuleClass T>
    static T* Get() {
        return static_cast<T*>(Singleton<SDK>::Instance().FindModule(Engine::TypeOf<T>()));
    }

    template <class T>
        requires AutoResolvable<T> && std::is_polymorphic_v<T>
    void InstallDependency(std::shared_ptr<T> instance) {
        if (!instance) throw Engine::ArgumentNullException("instance");
        AddService(Engine::TypeOfObject(*instance), dynamic_cast<void*>(instance.get()), instance);
    }

    // The object registered under T; SDKException "Dependency resolve Failed,
    // please make sure the required dependency[<T>] is installed" when none.
    template <AutoResolvable T>
    std::shared_ptr<T> Resolve() const {
        const Service* service = FindService(Engine::TypeOf<T>());
        if (!service) ThrowResolveFailed(Engine::TypeOf<T>());
        return std::shared_ptr<T>(service->owner, static_cast<T*>(service->view));
    }
    template <AutoResolvable T>
    bool CanResolve() const {
        return FindService(Engine::TypeOf<T>()) != nullptr;
    }

    // The initialisation steps. Each runs once per process over the modules
    // installed by then, in ascending InitializeOrder (installation order
    // among equals): every module's step is started, one after another,
    // before anything is awaited, and the answer completes when all have. A
    // module whose step throws at once does not keep the later ones from
    // theirs: its exception faults the answer. A repeated step answers a
    // completed task and calls no module.
    Engine::Task<> OnGameLaunch(const DependencyList& needInstallDependencies = {});
    Engine::Task<> OnShowLoading(const DependencyList& needInstallDependencies = {});
    Engine::Task<> OnGameAssetReady(const DependencyList& needInstallDependencies = {});
    Engine::Task<> OnUserLoginFinish(const DependencyList& needInstallDependencies = {});

    // The device and player facts; exists without a registry.
    static Environment& Env();
    // The thread that created the registry; no thread (id{}) before.
    static std::thread::id MainThreadId();
    // Whether the caller runs on that thread; false before the registry exists.
    static bool IsMainThread();

    // Adds work that runs inside every creation of the registry, after the
    // platform and main thread are set, in the order added. Parts add theirs
    // at load time; a step that throws aborts the creation. A step works on
    // the registry it is handed: Singleton<SDK>::Instance() is not yet it.
    static void AddCreationStep(std::function<void(SDK&)> step);

    // Drops the registry with its modules and services, forgets the main
    // thread, empties Env and the caches of Of<T>. Tests only.
    static void ResetForTests();

private:
    friend class Singleton<SDK>;
    SDK();

    struct Service {
        std::shared_ptr<void> owner;  // keeps the whole object alive
        void* view;                   // the object as the key type
    };
    struct InstalledModule {
        const Engine::Type* type;
        std::unique_ptr<SDKModule> module;
    };
    using StepOperation = Engine::Task<> (SDKModule::*)(const DependencyList&);

    void AddModule(const Engine::Type& type, const std::function<std::unique_ptr<SDKModule>()>& create);
    SDKModule* FindModule(const Engine::Type& type) const;
    void AddService(const Engine::Type& type, void* mostDerived, std::shared_ptr<void> owner);
    const Service* FindService(const Engine::Type& key) const;
    [[noreturn]] static void ThrowResolveFailed(const Engine::Type& key);
    Engine::Task<> InitializeModules(InitializeStep step, StepOperation operation,
                                     const DependencyList& needInstallDependencies);
    // Bumped by every test reset, so caches filled before it are stale.
    static std::uint64_t ResetCount();

    std::vector<InstalledModule> _modules;
    std::unordered_map<const Engine::Type*, Service> _dependencyProvider;
    std::set<InitializeStep> _finishedInitializeSteps;
};

template <AutoResolvable T>
class SDK::Of {
public:
    // Resolves on first use (SDKException propagates and nothing is kept).
    static std::shared_ptr<T> Instance() {
        std::shared_ptr<T>& cached = Cached();
        if (!cached || _resetCount != SDK::ResetCount()) {
            cached = Singleton<SDK>::Instance().Resolve<T>();
            _resetCount = SDK::ResetCount();
        }
        return cached;
    }
    static bool CanGet() { return Singleton<SDK>::Instance().CanResolve<T>(); }
    static void ClearCachedInstance() { Cached().reset(); }

private:
    static std::shared_ptr<T>& Cached() {
        static auto& cached = *new std::shared_ptr<T>();  // leaked: ProcessState.h
        return cached;
    }
    static inline std::uint64_t _resetCount = 0;
};

}  // namespace DadodeZOZ::Core
