#pragma once
// IResourceModule: the content module, obtained with
// ModuleSystem::GetModule<IResourceModule>() (ResourceModule, priority 4).
//
// For now it serves what the root component needs on the platform's
// low-memory signal: a forced unload of unused assets, requested through the
// action that the resource driver installs. The asset loading, package and
// download operations join this interface ahead of these two, which stay its
// last operations.
//
// Main thread only.
#include <functional>

namespace RovuzoVurozarur {

class IResourceModule {
public:
    // The resource driver's request for a forced unload of unused assets;
    // true also asks for a garbage collection after it.
    using ForceUnloadUnusedAssetsAction = std::function<void(bool performGCCollect)>;

    virtual ~IResourceModule() = default;

    // Calls the installed action with true; does nothing when none is installed.
    virtual void OnLowMemory() = 0;
    // Replaces the action; an empty one uninstalls it.
    virtual void SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) = 0;
};

}  // namespace RovuzoVurozarur
