#pragma once
// The handle of one asset load.
//
// Main thread only, like every handle (HandleBase).
#include <memory>

#include "Engine/Bundles/HandleBase.h"
#include "Engine/Core/Object.h"

namespace Engine::Bundles {

class AssetHandle : public HandleBase {
public:
    using HandleBase::HandleBase;

    // The asset once loaded; none before, after a failure or once invalid.
    std::shared_ptr<Object> AssetObject() const;
    template <class T>
    std::shared_ptr<T> GetAssetObject() const {
        return std::dynamic_pointer_cast<T>(AssetObject());
    }
};

}  // namespace Engine::Bundles
