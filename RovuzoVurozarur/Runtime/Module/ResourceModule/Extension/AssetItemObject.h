#pragma once
// The "SetAssetPool" wrapper of one asset the resource extension loaded:
// named by its location, its target the asset. Releasing it gives the
// asset's use back to the resource module, at shut-down too.
//
// Main thread only, like the pool.
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectBase.h"

namespace RovuzoVurozarur {

class AssetItemObject final : public ObjectBase {
public:
    // From the memory pool; unlocked, priority 0.
    static AssetItemObject* Create(const std::string& location, std::shared_ptr<Engine::Object> target);
    const std::shared_ptr<Engine::Object>& Asset() const { return _asset; }
    void Release(bool isShutdown) override;
    void Clear() override;

private:
    std::shared_ptr<Engine::Object> _asset;
};

}  // namespace RovuzoVurozarur
