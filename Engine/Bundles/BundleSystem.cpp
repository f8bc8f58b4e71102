/*
 * Holds the package system's process-wide state and drives its operations once per frame.
 * Initialize posts a tick to the EarlyUpdate stage, and each tick posts the next one, until a
 * changed generation number ends the chain. Everything else reads or replaces fields of the one
 * state object, which Destroy returns to its defaults.
 */
#include "Engine/Bundles/BundleSystem.h"

#include <map>

#include "Engine/Bundles/OperationSystem.h"
#include "Engine/Bundles/SceneManagerHooks.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine::Bundles {
namespace {

// The initial values here are also what Destroy restores, so a new field is reset without further
// code.
struct State {
    bool initialized = false;
    int tickGeneration = 0;
    std::shared_ptr<IBundleLogger> logger;
    std::map<std::string, std::shared_ptr<Package>> packages;
    std::shared_ptr<Package> defaultPackage;
    std::filesystem::path builtinRoot, persistentRoot;
    std::string applicationVersion, publicKey;
    DownloadRequestFactory downloadRequestFactory;
    SceneHooks sceneHooks = SceneManagerHooks();
};

// Created on first use and never destroyed, so code running while the process exits can still
// reach it.
State& S() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

void Tick(int generation) {
    // A stale tick neither updates nor posts again, which ends its chain. Initialize gives
    // generation 1, Destroy makes it 2 and the next Initialize 3, so a tick still queued with 1
    // stops here.
    if (generation != S().tickGeneration) return;  // the system was destroyed or set up anew
    BundleSystem::Update();
    // Posts with the generation it was given, not the current one: if the update destroyed the
    // system, the next tick finds a mismatch and stops.
    StageQueue::Post(FrameStage::EarlyUpdate, [generation] { Tick(generation); });
}

}  // namespace

void BundleSystem::Initialize(std::shared_ptr<IBundleLogger> logger) {
    State& s = S();
    s.logger = std::move(logger);
    // A repeated call only swaps the logger. Starting a second chain of ticks would advance the
    // operations twice per frame.
    if (s.initialized) return;
    s.initialized = true;
    const int generation = ++s.tickGeneration;
    StageQueue::Post(FrameStage::EarlyUpdate, [generation] { Tick(generation); });
}

bool BundleSystem::Initialized() { return S().initialized; }

void BundleSystem::Destroy() {
    State& s = S();
    ++s.tickGeneration;
    OperationSystem::Clear();
    s.defaultPackage.reset();
    s.packages.clear();
    // The counter must survive the reset. Starting again from 0, the next Initialize would reach 1
    // and revive a tick left over from the first set-up.
    const int generation = s.tickGeneration;
    // Also drops the logger, roots, version, public key and download factory, so they must be set
    // again before the next use.
    s = State();
    s.tickGeneration = generation;
}

void BundleSystem::Update() { OperationSystem::Update(); }

void BundleSystem::SetOperationSystemMaxTimeSlice(std::int64_t milliseconds) {
    OperationSystem::SetMaxTimeSlice(milliseconds);
}

// The new package is registered but does not become the default; that takes SetDefaultPackage.
std::shared_ptr<Package> BundleSystem::CreatePackage(const std::string& packageName) {
    if (packageName.empty()) throw ArgumentException("Package name is empty.");
    if (ContainsPackage(packageName)) throw Exception("Package '" + packageName + "' already exists.");
    auto package = std::make_shared<Package>(packageName);
    S().packages.emplace(packageName, package);
    return package;
}

// Returns null for an unknown name, like TryGetPackage, but logs an error as well.
std::shared_ptr<Package> BundleSystem::GetPackage(const std::string& packageName) {
    auto package = TryGetPackage(packageName);
    if (!package) LogError("Can not found package : " + packageName);
    return package;
}

std::shared_ptr<Package> BundleSystem::TryGetPackage(const std::string& packageName) {
    auto it = S().packages.find(packageName);
    return it == S().packages.end() ? nullptr : it->second;
}

bool BundleSystem::ContainsPackage(const std::string& packageName) { return S().packages.count(packageName) > 0; }

void BundleSystem::RemovePackage(const std::string& packageName) {
    State& s = S();
    // The default is a second owner besides the map, so it has to be released too. Callers holding
    // their own pointer keep the package alive; an unknown name changes nothing.
    if (s.defaultPackage && s.defaultPackage->PackageName() == packageName) s.defaultPackage.reset();
    s.packages.erase(packageName);
}

// The package is not looked up in the registered ones, and null clears the default.
void BundleSystem::SetDefaultPackage(std::shared_ptr<Package> package) { S().defaultPackage = std::move(package); }
std::shared_ptr<Package> BundleSystem::DefaultPackage() { return S().defaultPackage; }

void BundleSystem::SetBuiltinRoot(std::filesystem::path root) { S().builtinRoot = std::move(root); }
// The references returned by these getters point into the shared state: a later setter call or
// Destroy changes the value behind them, so copy what must last.
const std::filesystem::path& BundleSystem::BuiltinRoot() { return S().builtinRoot; }
void BundleSystem::SetPersistentRoot(std::filesystem::path root) { S().persistentRoot = std::move(root); }
const std::filesystem::path& BundleSystem::PersistentRoot() { return S().persistentRoot; }
void BundleSystem::SetApplicationVersion(std::string version) { S().applicationVersion = std::move(version); }
const std::string& BundleSystem::ApplicationVersion() { return S().applicationVersion; }
void BundleSystem::SetManifestPublicKey(std::string pem) { S().publicKey = std::move(pem); }
const std::string& BundleSystem::ManifestPublicKey() { return S().publicKey; }

void BundleSystem::SetDownloadRequestFactory(DownloadRequestFactory factory) {
    S().downloadRequestFactory = std::move(factory);
}
const DownloadRequestFactory& BundleSystem::GetDownloadRequestFactory() { return S().downloadRequestFactory; }
void BundleSystem::SetSceneHooks(SceneHooks hooks) { S().sceneHooks = std::move(hooks); }
const SceneHooks& BundleSystem::GetSceneHooks() { return S().sceneHooks; }

// Without a logger, as before Initialize, after Destroy or when null was passed, messages go to
// the engine console. The two functions below choose the same way.
void BundleSystem::LogInfo(const std::string& message) {
    if (S().logger)
        S().logger->Log(message);
    else
        Console::Info(message);
}

void BundleSystem::LogWarning(const std::string& message) {
    if (S().logger)
        S().logger->Warning(message);
    else
        Console::Warning(message);
}

void BundleSystem::LogError(const std::string& message) {
    if (S().logger)
        S().logger->Error(message);
    else
        Console::Error(message);
}

}  // namespace Engine::Bundles
