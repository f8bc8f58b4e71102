#pragma once
// ResourceModule: the implementation of IResourceModule (see there). Priority
// 4 places it between the object pools and the state machines in the module
// list and so in shut-down; it has no per-frame update and releases nothing
// at shut-down.
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

class ResourceModule final : public Module, public IResourceModule {
public:
    int Priority() const override { return 4; }
    void OnInit() override {}
    void Shutdown() override {}

    void OnLowMemory() override;
    void SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) override;

private:
    ForceUnloadUnusedAssetsAction _forceUnloadUnusedAssetsAction;
};

}  // namespace RovuzoVurozarur
