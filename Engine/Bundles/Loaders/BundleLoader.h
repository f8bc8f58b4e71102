#pragma once
// One bundle of a package while assets use it: opened on first use, kept
// open while any asset provider holds it, closed by the package's unloads.
//
// Main thread only, like the package that owns it.
#include <memory>

#include "Engine/Bundles/FileSystems/FileSystem.h"

namespace Engine::Bundles {

class BundleLoader {
public:
    BundleLoader(ManifestBundle bundle, std::shared_ptr<FileSystem> fileSystem)
        : _bundle(std::move(bundle)), _fileSystem(std::move(fileSystem)) {}

    const ManifestBundle& Info() const { return _bundle; }
    bool IsLoaded() const { return _loaded != nullptr; }
    // True once Load can open the bundle without waiting (see FileSystem::PrepareBundle).
    bool Prepare() { return _loaded || _fileSystem->PrepareBundle(_bundle); }
    // Opens the bundle when it is not open; throws Engine::Exception.
    LoadedBundle& Load(bool async);
    void Unload() { _loaded.reset(); }

    int RefCount() const { return _refCount; }
    void AddRef() { ++_refCount; }
    void Release() { --_refCount; }

private:
    ManifestBundle _bundle;
    std::shared_ptr<FileSystem> _fileSystem;
    std::unique_ptr<LoadedBundle> _loaded;
    int _refCount = 0;
};

}  // namespace Engine::Bundles
