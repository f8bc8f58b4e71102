/*
 * Builds the registry and runs its modules through the launch steps. Construction records the
 * process-wide facts first, then registers the configuration provider, then runs the added
 * creation steps, so later stages can rely on earlier ones. Modules sit in a list searched by
 * exact class, services in a map with one entry per type they can be asked for. The four launch
 * operations share InitializeModules, which joins the modules' tasks into one answer.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

#include <algorithm>
#include <exception>
#include <locale>

#include "Engine/Tasks/WhenAll.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKException.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"

namespace DadodeZOZ::Core {
namespace {

std::atomic<std::thread::id> g_mainThreadId{};
std::uint64_t g_resetCount = 0;

// Created on first call, since parts add steps during static initialisation, possibly before this
// file's own globals are set up.
std::vector<std::function<void(SDK&)>>& CreationSteps() {
    static auto* steps = new std::vector<std::function<void(SDK&)>>();
    return *steps;
}

// A step that threw before answering its task still takes its place among
// the awaited ones, as a faulted task.
Engine::Task<> Faulted(std::exception_ptr error) {
    // Thrown inside a coroutine, so the error lands in the returned task instead of reaching the
    // caller; the unreachable co_return is what makes this function a coroutine.
    std::rethrow_exception(error);
    co_return;
}

}  // namespace

SDK::SDK() {
    // Numbers are written and read with '.' whatever the device's region.
    std::locale::global(std::locale::classic());
    g_mainThreadId = std::this_thread::get_id();
    Env().SetPlatform(API::Platform::PLATFORM_GOOGLE);
    Env().SetAppVersion(SDKUtil::Device::AppVersion());
    Env().SetSystemMemorySize(SDKUtil::Device::SystemMemorySize());
    Env().SetDeviceModel(SDKUtil::Device::DeviceModel());
    // Loads and deciphers the outside-service configuration at once; a text
    // that does not decipher aborts the creation.
    InstallDependency(std::make_shared<ThirdPartyConfigProvider>());
    // A step must not call AddCreationStep: growing the vector would invalidate this loop.
    for (const auto& step : CreationSteps()) step(*this);
}

SDK::~SDK() = default;

Environment& SDK::Env() {
    static Environment& env = *new Environment();  // leaked: ProcessState.h
    return env;
}

std::thread::id SDK::MainThreadId() { return g_mainThreadId.load(std::memory_order_relaxed); }

bool SDK::IsMainThread() {
    std::thread::id main = MainThreadId();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void SDK::AddCreationStep(std::function<void(SDK&)> step) { CreationSteps().push_back(std::move(step)); }

// The registry goes first, so module destructors still see Env and the main thread id. Env is
// overwritten in place, which keeps references to it valid. Creation steps are kept and run again
// for the next registry.
void SDK::ResetForTests() {
    Singleton<SDK>::ClearInstance();
    g_mainThreadId = std::thread::id();
    Env() = Environment();
    ++g_resetCount;
}

std::uint64_t SDK::ResetCount() { return g_resetCount; }

void SDK::AddModule(const Engine::Type& type, const std::function<std::unique_ptr<SDKModule>()>& create) {
    // Checked before create is called, so a refused second install constructs no module.
    if (FindModule(type)) {
        RovuzoVurozarur::Log::Error(type.Name() + " already installed!");
        return;
    }
    _modules.push_back({&type, create()});
}

SDKModule* SDK::FindModule(const Engine::Type& type) const {
    for (const InstalledModule& installed : _modules)
        if (installed.type == &type) return installed.module.get();
    return nullptr;
}

void SDK::AddService(const Engine::Type& type, void* mostDerived, std::shared_ptr<void> owner) {
    // Without its registration the class's interfaces and bases are unknown,
    // and the service would silently be reachable under its class only.
    if (!type.IsRegistered()) throw SDKException("Dependency [" + type.FullName() + "] is not a registered type");
    const Engine::Type& marker = Engine::TypeOf<IAutoResolvable>();
    auto add = [&](const Engine::Type& key) {
        // Resolve casts the view straight from void* to the key's type, so it must already point
        // at that base; with multiple inheritance its address can differ from mostDerived. The
        // entries share ownership, so replacing one key leaves the object alive under the others.
        _dependencyProvider[&key] = Service{owner, type.UpCast(mostDerived, key)};
    };
    add(type);
    // For a class Native whose interface INative extends the marker, this adds INative but skips
    // IAutoResolvable itself, a key that all services would compete for.
    for (const Engine::Type* parent : type.GetInterfaces())
        if (parent != &marker && parent->IsAssignableTo(marker)) add(*parent);
    for (const Engine::Type* parent = type.BaseType(); parent; parent = parent->BaseType())
        if (parent->IsAssignableTo(marker)) add(*parent);
}

const SDK::Service* SDK::FindService(const Engine::Type& key) const {
    auto it = _dependencyProvider.find(&key);
    return it == _dependencyProvider.end() ? nullptr : &it->second;
}

void SDK::ThrowResolveFailed(const Engine::Type& key) {
    throw SDKException("Dependency resolve Failed, please make sure the required dependency[" + key.Name() +
                       "] is installed");
}

Engine::Task<> SDK::OnGameLaunch(const DependencyList& needInstallDependencies) {
    return InitializeModules(InitializeStep::GameLaunch, &SDKModule::DoInitializeOnLaunch, needInstallDependencies);
}

Engine::Task<> SDK::OnShowLoading(const DependencyList& needInstallDependencies) {
    return InitializeModules(InitializeStep::ShowingLoading, &SDKModule::DoInitializeOnShowLoading,
                             needInstallDependencies);
}

Engine::Task<> SDK::OnGameAssetReady(const DependencyList& needInstallDependencies) {
    return InitializeModules(InitializeStep::GameAssetReady, &SDKModule::DoInitializeOnGameAssetReady,
                             needInstallDependencies);
}

Engine::Task<> SDK::OnUserLoginFinish(const DependencyList& needInstallDependencies) {
    return InitializeModules(InitializeStep::LoginFinish, &SDKModule::DoInitializeOnUserLoginFinish,
                             needInstallDependencies);
}

// The dependency list is handed on by reference and not copied here, so the caller must keep it
// alive while a waiting module may still read it. A repeated call gets its completed task even if
// the first run is still waiting.
Engine::Task<> SDK::InitializeModules(InitializeStep step, StepOperation operation,
                                      const DependencyList& needInstallDependencies) {
    // The step counts as done from here on, whatever happens to its modules.
    if (!_finishedInitializeSteps.insert(step).second) return Engine::Task<>::Completed();

    // Taken up front: a step that installs another module may move the entries of _modules, but
    // not the modules they own. The newcomer misses this step.
    std::vector<SDKModule*> ordered;
    for (const InstalledModule& installed : _modules) ordered.push_back(installed.module.get());
    // Orders 15, 5, 15 run as 5 first, then the two 15s as installed.
    std::stable_sort(ordered.begin(), ordered.end(), [](const SDKModule* a, const SDKModule* b) {
        return a->InitializeOrder() < b->InitializeOrder();
    });

    std::vector<Engine::Task<>> started;
    started.reserve(ordered.size());
    for (SDKModule* module : ordered) {
        try {
            started.push_back((module->*operation)(needInstallDependencies));
        } catch (...) {
            started.push_back(Faulted(std::current_exception()));
        }
    }
    return Engine::WhenAll(std::move(started));
}

}  // namespace DadodeZOZ::Core
