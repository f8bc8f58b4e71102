/*
 * Builds, releases and resets the pooled wrapper that ties a loaded asset to the handle it came
 * from. Create takes a wrapper from MemoryPool and fills it, Release disposes the handle and drops
 * the asset, and Clear empties the fields before the wrapper is used again.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetObject.h"

#include <utility>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(AssetObject, ObjectBase);
OBJECT_POOL_REGISTER_OBJECT_TYPE(AssetObject);

AssetObject* AssetObject::Create(const std::string& name, std::shared_ptr<Engine::Object> target,
                                 std::shared_ptr<Engine::Bundles::AssetHandle> assetHandle,
                                 IResourceModule* resourceModule) {
    if (!assetHandle) throw FrameworkException("Resource is invalid.");
    if (!resourceModule) throw FrameworkException("Resource Manager is invalid.");
    AssetObject* assetObject = MemoryPool::Acquire<AssetObject>();
    try {
        // Has to run before target is moved from below. If it throws, the wrapper goes back to
        // MemoryPool with its asset and handle not yet assigned.
        assetObject->Initialize(name, ObjectTarget(target), false, 0);
    } catch (...) {
        MemoryPool::Release(assetObject);
        throw;
    }
    assetObject->_asset = std::move(target);
    assetObject->_assetHandle = std::move(assetHandle);
    assetObject->_resourceModule = resourceModule;
    return assetObject;
}

void AssetObject::Release(bool isShutdown) {
    // At shutdown the handle is not disposed here; Clear merely drops the references.
    if (isShutdown) return;
    if (_assetHandle && _assetHandle->IsValid()) _assetHandle->Dispose();
    _assetHandle.reset();
    _asset.reset();
}

void AssetObject::Clear() {
    ObjectBase::Clear();
    _asset.reset();
    _assetHandle.reset();
    _resourceModule = nullptr;
}

}  // namespace RovuzoVurozarur
