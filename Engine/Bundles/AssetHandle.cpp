/*
 * Reads the loaded objects from the provider behind a handle, answering null or an empty list
 * until the load has succeeded.
 */
#include "Engine/Bundles/AssetHandle.h"

#include "Engine/Bundles/Loaders/AssetProvider.h"
#include "Engine/Bundles/SubAssetsHandle.h"

namespace Engine::Bundles {

std::shared_ptr<Object> AssetHandle::AssetObject() const {
    // Validity is tested first, so an invalid handle never reaches the provider.
    if (!IsValid() || Status() != OperationStatus::Succeeded) return nullptr;
    return _provider->Asset().Main;
}

std::vector<std::shared_ptr<Object>> SubAssetsHandle::SubAssetObjects() const {
    if (!IsValid() || Status() != OperationStatus::Succeeded) return {};
    return _provider->Asset().SubAssets;
}

}  // namespace Engine::Bundles
