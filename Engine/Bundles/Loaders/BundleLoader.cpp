/*
 * Opens the bundle through its file system and reuses it until Unload.
 */
#include "Engine/Bundles/Loaders/BundleLoader.h"

namespace Engine::Bundles {

LoadedBundle& BundleLoader::Load(bool async) {
    if (!_loaded) _loaded = _fileSystem->LoadBundle(_bundle, async);
    return *_loaded;
}

}  // namespace Engine::Bundles
