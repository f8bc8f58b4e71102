#pragma once
// The web play mode's file systems. The web server file system serves the
// package files that were deployed with the app (a package folder, read whole
// and handed to the web decryption services when enciphered); the web remote
// file system serves the rest from the content host.
#include "Engine/Bundles/FileSystems/BuiltinFileSystem.h"

namespace Engine::Bundles {

class WebServerFileSystem : public BuiltinFileSystem {
public:
    WebServerFileSystem(FileSystemParameters parameters, std::string packageName, std::filesystem::path root,
                        std::string publicKeyPem);

    std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) override;
};

class WebRemoteFileSystem : public FileSystem {
public:
    explicit WebRemoteFileSystem(FileSystemParameters parameters) : _parameters(std::move(parameters)) {}

    void Initialize() override;
    std::optional<PackageManifest> LoadLocalManifest(const std::string&) override { return std::nullopt; }
    bool Belongs(const ManifestBundle&) const override { return true; }
    bool NeedDownload(const ManifestBundle&) const override { return true; }
    std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) override;
    IRemoteServices* Remote() const override { return _parameters.RemoteServices.get(); }

private:
    FileSystemParameters _parameters;
};

}  // namespace Engine::Bundles
