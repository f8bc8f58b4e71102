/*
 * Starts both halves and routes unloads: the plain call works on the pool and the packages
 * directly, while the forced and low-memory calls only run the installed action, which in the
 * driver raises flags for its Update.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"

#include <utility>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IResourceModule);
ENGINE_REGISTER_CLASS(ResourceModule, Module, IResourceModule);

void ResourceModule::Initialize() {
    _packages.Initialize();
    _assets.SetObjectPoolModule(ModuleSystem::GetModule<IObjectPoolModule>());
}

void ResourceModule::UnloadUnusedAssets() {
    _assets.UnloadUnusedAssets();
    _packages.UnloadUnusedAssets();
}

void ResourceModule::ForceUnloadUnusedAssets(bool performGCCollect) {
    if (_forceUnloadUnusedAssetsAction) _forceUnloadUnusedAssetsAction(performGCCollect);
}

void ResourceModule::OnLowMemory() {
    // True also asks for a collection; until the driver's Start installs an action, the signal
    // passes without effect.
    if (_forceUnloadUnusedAssetsAction) _forceUnloadUnusedAssetsAction(true);
}

void ResourceModule::SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) {
    _forceUnloadUnusedAssetsAction = std::move(action);
}

}  // namespace RovuzoVurozarur
