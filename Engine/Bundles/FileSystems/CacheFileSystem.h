#pragma once
// The package's cache under the app's persistent data folder, filled from the
// content host:
//   <root>/Manifests/  version, manifest and signature files by version
//   <root>/Bundles/    bundle files named by their SHA-256 (plus the bundle's
//                      extension with APPEND_FILE_EXTENSION)
//   <root>/AppVersion  the app version that last used the cache
//   <root>/DownloadLock  held by the process that downloads or clears (CacheLock)
// A bundle arrives as "<sha256>.tmp" and is renamed into place only once its
// size and SHA-256 matched, so a bundle file under its final name is whole.
// A cached file that fails verification is deleted so that it is fetched again.
// Manifests, signatures and AppVersion are replaced whole and durably
// (Engine/Core/File.h says why the cache flushes them).
//
// Main thread only, like every file system (FileSystem.h); other processes
// are kept out through CacheLock.
#include <filesystem>

#include "Engine/Bundles/FileSystems/LocalBundleReader.h"

namespace Engine::Bundles {

class CacheFileSystem : public FileSystem {
public:
    CacheFileSystem(FileSystemParameters parameters, std::string packageName, std::filesystem::path root,
                    std::string publicKeyPem, std::string appVersion);

    void Initialize() override;
    std::optional<PackageManifest> LoadLocalManifest(const std::string& version) override;
    bool Belongs(const ManifestBundle&) const override { return true; }
    bool NeedDownload(const ManifestBundle& bundle) const override { return !Exists(bundle); }
    std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) override;
    // Leaves the files being downloaded in place; throws Engine::Exception
    // while another process holds the cache.
    void ClearCache(ClearCacheMode mode, const PackageManifest* active) override;
    IRemoteServices* Remote() const override { return _parameters.RemoteServices.get(); }

    bool Exists(const ManifestBundle& bundle) const;
    std::filesystem::path BundlePath(const ManifestBundle& bundle) const;
    // Where the bundle is downloaded to before it is checked.
    std::filesystem::path TempPath(const ManifestBundle& bundle) const;
    const std::filesystem::path& Root() const { return _root; }
    // Keeps a manifest (its exact bytes and signature) for a version.
    void StoreManifest(const std::string& version, const Bytes& manifest, const Bytes& signature);
    void DropManifest(const std::string& version);

private:
    FileSystemParameters _parameters;
    std::string _packageName;
    std::filesystem::path _root;
    std::string _publicKey;
    std::string _appVersion;
    bool _appendExtension = false;
    LocalBundleReader _reader;
};

}  // namespace Engine::Bundles
