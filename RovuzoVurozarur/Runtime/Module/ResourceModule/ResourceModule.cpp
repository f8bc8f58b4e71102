#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"

#include <utility>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IResourceModule);
ENGINE_REGISTER_CLASS(ResourceModule, Module, IResourceModule);

void ResourceModule::OnLowMemory() {
    if (_forceUnloadUnusedAssetsAction) _forceUnloadUnusedAssetsAction(true);
}

void ResourceModule::SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) {
    _forceUnloadUnusedAssetsAction = std::move(action);
}

}  // namespace RovuzoVurozarur
