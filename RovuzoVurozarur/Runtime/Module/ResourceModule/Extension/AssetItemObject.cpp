/*
 * Wraps a loaded asset as a pool item and hands its use back to the resource module when the pool
 * releases the item.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/AssetItemObject.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ResourceExtComponent.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(AssetItemObject, ObjectBase);
OBJECT_POOL_REGISTER_OBJECT_TYPE(AssetItemObject);

AssetItemObject* AssetItemObject::Create(const std::string& location, std::shared_ptr<Engine::Object> target) {
    AssetItemObject* item = MemoryPool::Acquire<AssetItemObject>();
    try {
        item->Initialize(location, ObjectTarget(target), false, 0);
    } catch (...) {
        MemoryPool::Release(item);
        throw;
    }
    // Moved last, since Initialize above still needs the target.
    item->_asset = std::move(target);
    return item;
}

void AssetItemObject::Release(bool) {
    if (_asset)
        if (IResourceModule* module = ResourceExtComponent::ResourceModule()) module->UnloadAsset(_asset);
    _asset.reset();
}

// Drops the reference without unloading: giving the use back is Release's work and has to happen
// before this.
void AssetItemObject::Clear() {
    ObjectBase::Clear();
    _asset.reset();
}

}  // namespace RovuzoVurozarur
