#pragma once
// Loads one asset once for every handle that asks for it: the first frame
// opens its bundle (once a bundle that must be fetched has arrived), the next
// reads and decodes the asset. Handles count their
// uses; the package drops a provider nobody uses when it unloads.
//
// Main thread only; it advances in the frame's operation slice.
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Bundles/AssetDecoder.h"
#include "Engine/Bundles/AssetInfo.h"
#include "Engine/Bundles/BundleOperation.h"
#include "Engine/Bundles/Loaders/BundleLoader.h"

namespace Engine::Bundles {

class HandleBase;

class AssetProvider : public BundleOperation {
public:
    AssetProvider(AssetInfo info, ManifestAsset asset, std::shared_ptr<BundleLoader> bundle, const Type& requested,
                  bool async);
    ~AssetProvider() override;

    const AssetInfo& Info() const { return _info; }
    const DecodedAsset& Asset() const { return _asset; }
    bool IsDestroyed() const { return _destroyed; }
    int RefCount() const { return static_cast<int>(_handles.size()); }

    void AddHandle(HandleBase* handle);
    void RemoveHandle(HandleBase* handle);
    // Releases the asset and the bundle; handles still holding it turn invalid.
    void Destroy();
    // Called when the last handle goes.
    std::function<void(AssetProvider&)> OnUnused;

protected:
    void OnUpdate() override;

private:
    void NotifyHandles();

    AssetInfo _info;
    ManifestAsset _manifestAsset;
    std::shared_ptr<BundleLoader> _bundle;
    const Type& _requested;
    bool _async;
    bool _bundleOpened = false;
    bool _destroyed = false;
    DecodedAsset _asset;
    std::vector<HandleBase*> _handles;
};

}  // namespace Engine::Bundles
