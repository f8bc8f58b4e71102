#pragma once
// One source of a package's files. A package combines file systems by play
// mode (built-in and cache for the host mode, and so on); for each bundle the
// first file system that holds it serves it. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "Engine/Bundles/InitializeParameters.h"
#include "Engine/Bundles/PackageManifest.h"
#include "Engine/Bundles/ReadStream.h"

namespace Engine::Bundles {

// A bundle opened for reading; it stays open until dropped.
class LoadedBundle {
public:
    virtual ~LoadedBundle() = default;
    // Throws Engine::Exception when the asset cannot be read.
    virtual Bytes ReadAsset(const ManifestAsset& asset) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Checks the parameters and prepares the folders; throws Engine::Exception
    // with the reason.
    virtual void Initialize() = 0;
    // The version this file system holds by itself, when it holds one.
    virtual std::optional<std::string> LocalVersion() const { return std::nullopt; }
    // The manifest of a version stored here, verified; nothing when this file
    // system does not hold that version. Throws when it holds it but the
    // manifest is not trustworthy.
    virtual std::optional<PackageManifest> LoadLocalManifest(const std::string& version) = 0;
    // Whether this file system serves the bundle.
    virtual bool Belongs(const ManifestBundle& bundle) const = 0;
    virtual bool NeedDownload(const ManifestBundle&) const { return false; }
    // Asynchronous loads first wait here, a frame at a time, until it answers
    // true: file systems that fetch a bundle before opening it start and watch
    // the fetch. Throws Engine::Exception when the fetch failed.
    virtual bool PrepareBundle(const ManifestBundle&) { return true; }
    // Throws Engine::Exception when the bundle is missing, altered or unreadable.
    virtual std::unique_ptr<LoadedBundle> LoadBundle(const ManifestBundle& bundle, bool async) = 0;
    virtual void ClearCache(ClearCacheMode, const PackageManifest*) {}
    // File systems fed from the content host know its address.
    virtual IRemoteServices* Remote() const { return nullptr; }
};

// Checks that every named option is one the file system knows, with the
// right value type; throws Engine::Exception otherwise.
void CheckParameterNames(const FileSystemParameters& parameters,
                         const std::map<std::string, std::size_t>& knownNamesWithTypeIndex);

}  // namespace Engine::Bundles
