#pragma once
// The asset-bundle package system: packages by name with a default package,
// the per-frame advance of every package operation within a time slice, and
// the process-wide settings the packages read (folders, the manifest key, the
// log, the download request factory, the scene hooks).
//
// Initialize starts a tick that reposts itself to the frame's EarlyUpdate
// stage, so the app loop only has to run its stages; Update is that tick.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Bundles/Package.h"
#include "Engine/Bundles/SceneHooks.h"
#include "Engine/Bundles/Services/BundleLogger.h"
#include "Engine/Bundles/Services/DownloadRequest.h"

namespace Engine::Bundles {

class BundleSystem {
public:
    // Short name of the system; prefixes its stored keys.
    static constexpr const char* ShortName = "Bundles";
    // Folder of package caches under the persistent data folder.
    static constexpr const char* DefaultCacheFolderName = "BundleCache";

    // Without a logger, lines go to the engine console. A second call only
    // replaces the logger.
    static void Initialize(std::shared_ptr<IBundleLogger> logger = nullptr);
    static bool Initialized();
    // Drops every package and operation and stops the tick. Shut-down and tests.
    static void Destroy();
    // One frame of work: advances the started operations.
    static void Update();
    static void SetOperationSystemMaxTimeSlice(std::int64_t milliseconds);

    // Throws Engine::Exception when the name is empty or taken.
    static std::shared_ptr<Package> CreatePackage(const std::string& packageName);
    // Logs an error and answers none when there is no such package.
    static std::shared_ptr<Package> GetPackage(const std::string& packageName);
    // Answers none, silently, when there is no such package.
    static std::shared_ptr<Package> TryGetPackage(const std::string& packageName);
    static bool ContainsPackage(const std::string& packageName);
    static void RemovePackage(const std::string& packageName);
    static void SetDefaultPackage(std::shared_ptr<Package> package);
    static std::shared_ptr<Package> DefaultPackage();

    // Folders: packages shipped with the app are <builtin root>/<package>, caches
    // <persistent root>/BundleCache/<package>.
    static void SetBuiltinRoot(std::filesystem::path root);
    static const std::filesystem::path& BuiltinRoot();
    static void SetPersistentRoot(std::filesystem::path root);
    static const std::filesystem::path& PersistentRoot();
    // The app's version, which the cache compares for its install clear mode.
    static void SetApplicationVersion(std::string version);
    static const std::string& ApplicationVersion();
    // The PEM public key that every package manifest must be signed with.
    static void SetManifestPublicKey(std::string pem);
    static const std::string& ManifestPublicKey();

    static void SetDownloadRequestFactory(DownloadRequestFactory factory);
    static const DownloadRequestFactory& GetDownloadRequestFactory();
    static void SetSceneHooks(SceneHooks hooks);
    static const SceneHooks& GetSceneHooks();

    static void LogInfo(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
};

}  // namespace Engine::Bundles
