#pragma once
// AssetObject: the asset pool's wrapper of one loaded asset. Its pooled name
// is the load's cache key, its target the asset; it holds the package
// system's handle that keeps the asset's bundle loaded, and disposes it when
// the pool releases the wrapper.
//
// Wrappers come from the memory pool and go back to it when released.
// Main thread only, like the pool.
#include <memory>
#include <string>

#include "Engine/Bundles/AssetHandle.h"
#include "Engine/Core/Object.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectBase.h"

namespace RovuzoVurozarur {

class IResourceModule;

class AssetObject final : public ObjectBase {
public:
    // A null handle throws FrameworkException "Resource is invalid.", a null
    // module "Resource Manager is invalid.", a null target the base's
    // "Target '{0}' is invalid.". Unlocked, priority 0.
    static AssetObject* Create(const std::string& name, std::shared_ptr<Engine::Object> target,
                               std::shared_ptr<Engine::Bundles::AssetHandle> assetHandle,
                               IResourceModule* resourceModule);

    const std::shared_ptr<Engine::Object>& Asset() const { return _asset; }
    const std::shared_ptr<Engine::Bundles::AssetHandle>& AssetHandle() const { return _assetHandle; }

    // Disposes the handle while it is valid; nothing at shut-down.
    void Release(bool isShutdown) override;
    void Clear() override;

private:
    std::shared_ptr<Engine::Object> _asset;
    std::shared_ptr<Engine::Bundles::AssetHandle> _assetHandle;
    IResourceModule* _resourceModule = nullptr;
};

}  // namespace RovuzoVurozarur
