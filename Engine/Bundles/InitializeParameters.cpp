/*
 * Fills in a FileSystemParameters for each kind of file system, moving in the folder and services
 * it is given. Fields a kind does not take keep their defaults, and the named options start empty,
 * to be added later with AddParameter. Nothing is checked here; an empty editor folder, for
 * example, is refused only by EditorFileSystem::Initialize.
 */
#include "Engine/Bundles/InitializeParameters.h"

namespace Engine::Bundles {

FileSystemParameters FileSystemParameters::CreateDefaultEditorFileSystemParameters(std::filesystem::path sourceRoot) {
    FileSystemParameters p;
    p.Kind = FileSystemKind::Editor;
    p.RootDirectory = std::move(sourceRoot);
    return p;
}

FileSystemParameters FileSystemParameters::CreateDefaultBuildinFileSystemParameters(
    std::shared_ptr<IDecryptionServices> decryption, std::filesystem::path root) {
    FileSystemParameters p;
    p.Kind = FileSystemKind::Builtin;
    // May be null: LocalBundleReader needs it only for bundles the manifest marks as encrypted.
    p.DecryptionServices = std::move(decryption);
    p.RootDirectory = std::move(root);
    return p;
}

FileSystemParameters FileSystemParameters::CreateDefaultCacheFileSystemParameters(
    std::shared_ptr<IRemoteServices> remote, std::shared_ptr<IDecryptionServices> decryption,
    std::filesystem::path root) {
    FileSystemParameters p;
    p.Kind = FileSystemKind::Cache;
    p.RemoteServices = std::move(remote);
    p.DecryptionServices = std::move(decryption);
    p.RootDirectory = std::move(root);
    return p;
}

FileSystemParameters FileSystemParameters::CreateDefaultWebServerFileSystemParameters(
    std::shared_ptr<IWebDecryptionServices> decryption, std::filesystem::path root) {
    FileSystemParameters p;
    p.Kind = FileSystemKind::WebServer;
    p.WebDecryptionServices = std::move(decryption);
    p.RootDirectory = std::move(root);
    return p;
}

FileSystemParameters FileSystemParameters::CreateDefaultWebRemoteFileSystemParameters(
    std::shared_ptr<IRemoteServices> remote, std::shared_ptr<IWebDecryptionServices> decryption) {
    FileSystemParameters p;
    p.Kind = FileSystemKind::WebRemote;
    // Must not be null, as WebRemoteFileSystem::Initialize throws without it. RootDirectory stays
    // empty because this kind keeps no files.
    p.RemoteServices = std::move(remote);
    p.WebDecryptionServices = std::move(decryption);
    return p;
}

}  // namespace Engine::Bundles
