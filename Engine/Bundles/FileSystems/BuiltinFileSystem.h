#pragma once
// The package files shipped inside the app: one package folder holding one
// version. Serves the bundles of that version's manifest, verified against it.
//
// Main thread only, like every file system (FileSystem.h).
#include <filesystem>
#include <optional>

#include "Engine/Bundles/FileSystems/LocalBundleReader.h"

namespace Engine::Bundles {

class BuiltinFileSystem : public FileSystem {
public:
    // `required`: set-up fails when the folder holds no package (offline play).
    BuiltinFileSystem(FileSystemParameters parameters, std::string packageName, std::filesystem::path root,
                      std::string publicKeyPem, bool required);

    void Initialize() override;
    std::optional<std::string> LocalVersion() const override { return _version; }
    std::optional<PackageManifest> LoadLocalManifest(const std::string& version) override;
    bool Belongs(const ManifestBundle& bundle) const override;
    std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) override;

    const std::filesystem::path& Root() const { return _root; }
    bool CopyManifestToCache() const;

protected:
    FileSystemParameters _parameters;
    std::string _packageName;
    std::filesystem::path _root;
    std::string _publicKey;
    bool _required;
    std::optional<std::string> _version;
    std::optional<PackageManifest> _manifest;
    LocalBundleReader _reader;
};

}  // namespace Engine::Bundles
