#pragma once
// A deferred assignment of a loaded asset to a target scene component (a UI
// image, a sprite renderer), kept by the resource extension until the
// target no longer shows that asset. Instances come from the memory pool.
//
// Main thread only.
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"

namespace RovuzoVurozarur {

class ISetAssetObject : public IMemory {
public:
    virtual const std::string& Location() const = 0;
    virtual Engine::Handle<Engine::Component> TargetObject() const = 0;
    virtual void SetTargetObject(Engine::Handle<Engine::Component> target) = 0;
    virtual void SetAsset(const std::shared_ptr<Engine::Object>& asset) = 0;
    // Whether the asset set through this object may be given back.
    virtual bool IsCanRelease() const = 0;
};

}  // namespace RovuzoVurozarur
