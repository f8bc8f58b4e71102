#pragma once
// AudioData: a pooled record of the clip a channel plays: its asset handle
// and whether that handle belongs to the module's clip pool. Taken with
// Alloc and given back with DeAlloc, which releases a handle that is not
// pooled (pooled handles stay loaded until removed from the pool).
// Main thread only.
#include <memory>

#include "Engine/Bundles/AssetHandle.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryObject.h"

namespace RovuzoVurozarur {

class AudioData final : public MemoryObject {
public:
    static AudioData* Alloc(std::shared_ptr<Engine::Bundles::AssetHandle> assetHandle, bool inPool);
    // Null is ignored.
    static void DeAlloc(AudioData* audioData);

    const std::shared_ptr<Engine::Bundles::AssetHandle>& AssetHandle() const { return _assetHandle; }
    bool InPool() const { return _inPool; }

    void InitFromPool() override {}
    void RecycleToPool() override;

private:
    std::shared_ptr<Engine::Bundles::AssetHandle> _assetHandle;
    bool _inPool = false;
};

}  // namespace RovuzoVurozarur
