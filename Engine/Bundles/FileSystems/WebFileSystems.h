#pragma once
// The web play mode's file systems. The web server file system serves the
// package files that were deployed with the app (a package folder, read whole
// and handed to the web decryption services when enciphered); the web remote
// file system serves the rest from the content host: an asynchronous load
// fetches the bundle (the main address, then the fallback one, through the
// download request factory), checks its size and SHA-256 and opens it from
// memory. Nothing is kept on the device, and a synchronous load of such a
// bundle fails, as it would have to wait for the network.
//
// Main thread only, like every file system (FileSystem.h); fetches are
// polled once per frame (HostFetch).
#include <map>

#include "Engine/Bundles/FileSystems/BuiltinFileSystem.h"

namespace Engine::Bundles {

class HostFetch;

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
    bool PrepareBundle(const ManifestBundle& bundle) override;
    std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) override;
    IRemoteServices* Remote() const override { return _parameters.RemoteServices.get(); }

    // Limit on one bundle's fetch.
    static constexpr int FetchTimeoutSeconds = 60;

private:
    FileSystemParameters _parameters;
    std::map<std::string, std::shared_ptr<HostFetch>> _fetching;  // by bundle name
    std::map<std::string, Bytes> _fetched;
};

}  // namespace Engine::Bundles
