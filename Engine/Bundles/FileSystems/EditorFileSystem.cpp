/*
 * Serves a package straight from its source folder by turning the folder's description into a
 * manifest held in memory. Initialize has to succeed first, since LoadLocalManifest hands out the
 * manifest it built. LoadBundle then ignores which bundle is asked for and returns a reader over
 * the whole folder, which finds an asset by its own path.
 */
#include "Engine/Bundles/FileSystems/EditorFileSystem.h"

#include "Engine/Bundles/Build/PackageDescription.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles {
namespace {

class SourceFolderBundle : public LoadedBundle {
public:
    explicit SourceFolderBundle(std::filesystem::path root) : _root(std::move(root)) {}
    // Paths were checked to stay inside the folder when the description was read.
    Bytes ReadAsset(const ManifestAsset& asset) override { return ReadFileBytes(_root / asset.Path); }

private:
    std::filesystem::path _root;
};

}  // namespace

EditorFileSystem::EditorFileSystem(FileSystemParameters parameters, std::string packageName)
    : _parameters(std::move(parameters)), _packageName(std::move(packageName)) {}

void EditorFileSystem::Initialize() {
    // The empty map means no named option is known here, so setting even one makes set-up throw.
    CheckParameterNames(_parameters, {});
    if (_parameters.RootDirectory.empty()) throw Exception("The editor simulation needs a content source folder.");
    const auto description = Build::PackageDescription::Load(_parameters.RootDirectory);
    if (description.PackageName != _packageName)
        throw Exception("The content source at " + _parameters.RootDirectory.string() + " describes package '" +
                        description.PackageName + "', not '" + _packageName + "'.");
    _manifest = description.ToSourceManifest(SimulateVersion);
}

std::optional<PackageManifest> EditorFileSystem::LoadLocalManifest(const std::string& version) {
    // Any other version is answered with nothing instead of an error.
    if (version != SimulateVersion) return std::nullopt;
    return _manifest;
}

std::unique_ptr<LoadedBundle> EditorFileSystem::LoadBundle(const ManifestBundle&, bool) {
    return std::make_unique<SourceFolderBundle>(_parameters.RootDirectory);
}

}  // namespace Engine::Bundles
