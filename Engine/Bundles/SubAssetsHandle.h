#pragma once
// The handle of a load of an asset's named parts (a sprite sheet's cells).
//
// Main thread only, like every handle (HandleBase).
#include <memory>
#include <string>
#include <vector>

#include "Engine/Bundles/HandleBase.h"
#include "Engine/Core/Object.h"

namespace Engine::Bundles {

class SubAssetsHandle : public HandleBase {
public:
    using HandleBase::HandleBase;

    std::vector<std::shared_ptr<Object>> SubAssetObjects() const;
    // The part of that name, as T; none when absent or of another type.
    template <class T>
    std::shared_ptr<T> GetSubAssetObject(const std::string& name) const {
        for (const auto& object : SubAssetObjects()) {
            if (object->Name() == name) {
                if (auto typed = std::dynamic_pointer_cast<T>(object)) return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetSubAssetObjects() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& object : SubAssetObjects()) {
            if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
        }
        return out;
    }
};

}  // namespace Engine::Bundles
