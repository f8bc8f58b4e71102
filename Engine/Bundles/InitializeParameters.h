#pragma once
// Set-up parameters of a package, per play mode. Each play mode combines file
// systems; each file system takes its own parameters, including named options
// (the names below) that the app sets as it needs.
//
// Plain values, built and handed to the package on the main thread.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Engine/Bundles/OperationStatus.h"
#include "Engine/Bundles/Services/DecryptionServices.h"
#include "Engine/Bundles/Services/RemoteServices.h"
#include "Engine/Bundles/Services/WebDecryptionServices.h"

namespace Engine::Bundles {

namespace FileSystemParametersDefine {
// Cache: an InstallClearMode (as int) applied once when the app version differs
// from the one that filled the cache.
inline constexpr const char* INSTALL_CLEAR_MODE = "INSTALL_CLEAR_MODE";
// Cache: local copies keep the bundle's file extension (bool).
inline constexpr const char* APPEND_FILE_EXTENSION = "APPEND_FILE_EXTENSION";
// Built-in: copy the built-in manifest into the cache at set-up (bool).
inline constexpr const char* COPY_BUILDIN_PACKAGE_MANIFEST = "COPY_BUILDIN_PACKAGE_MANIFEST";
}  // namespace FileSystemParametersDefine

enum class FileSystemKind { Editor, Builtin, Cache, WebServer, WebRemote };

struct FileSystemParameters {
    using Value = std::variant<bool, int, std::string>;

    FileSystemKind Kind = FileSystemKind::Builtin;
    // Empty: the kind's default folder (see BundleSystem). Editor: the source folder.
    std::filesystem::path RootDirectory;
    std::shared_ptr<IDecryptionServices> DecryptionServices;
    std::shared_ptr<IWebDecryptionServices> WebDecryptionServices;
    std::shared_ptr<IRemoteServices> RemoteServices;
    std::map<std::string, Value> Parameters;

    // A name the kind does not know fails the package's set-up.
    void AddParameter(const std::string& name, Value value) { Parameters[name] = std::move(value); }

    static FileSystemParameters CreateDefaultEditorFileSystemParameters(std::filesystem::path sourceRoot);
    static FileSystemParameters CreateDefaultBuildinFileSystemParameters(
        std::shared_ptr<IDecryptionServices> decryption = nullptr, std::filesystem::path root = {});
    static FileSystemParameters CreateDefaultCacheFileSystemParameters(
        std::shared_ptr<IRemoteServices> remote, std::shared_ptr<IDecryptionServices> decryption = nullptr,
        std::filesystem::path root = {});
    static FileSystemParameters CreateDefaultWebServerFileSystemParameters(
        std::shared_ptr<IWebDecryptionServices> decryption = nullptr, std::filesystem::path root = {});
    static FileSystemParameters CreateDefaultWebRemoteFileSystemParameters(
        std::shared_ptr<IRemoteServices> remote, std::shared_ptr<IWebDecryptionServices> decryption = nullptr);
};

struct InitializeParameters {
    // Unload a bundle as soon as no loaded asset uses it.
    bool AutoUnloadBundleWhenUnused = false;
};

struct EditorSimulateModeParameters : InitializeParameters {
    FileSystemParameters EditorFileSystemParameters;
};

struct OfflinePlayModeParameters : InitializeParameters {
    FileSystemParameters BuildinFileSystemParameters;
};

struct HostPlayModeParameters : InitializeParameters {
    FileSystemParameters BuildinFileSystemParameters;
    FileSystemParameters CacheFileSystemParameters;
};

struct WebPlayModeParameters : InitializeParameters {
    FileSystemParameters WebServerFileSystemParameters;
    std::optional<FileSystemParameters> WebRemoteFileSystemParameters;
};

}  // namespace Engine::Bundles
