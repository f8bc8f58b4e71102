#pragma once
// Editor simulation: the package read straight from its content source folder
// through its description, with no bundle files, no signature and the single
// version "Simulate".
//
// Main thread only, like every file system (FileSystem.h).
#include <filesystem>

#include "Engine/Bundles/FileSystems/FileSystem.h"

namespace Engine::Bundles {

class EditorFileSystem : public FileSystem {
public:
    static constexpr const char* SimulateVersion = "Simulate";

    EditorFileSystem(FileSystemParameters parameters, std::string packageName);

    void Initialize() override;
    std::optional<std::string> LocalVersion() const override { return SimulateVersion; }
    std::optional<PackageManifest> LoadLocalManifest(const std::string& version) override;
    bool Belongs(const ManifestBundle&) const override { return true; }
    std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) override;

private:
    FileSystemParameters _parameters;
    std::string _packageName;
    std::optional<PackageManifest> _manifest;
};

}  // namespace Engine::Bundles
