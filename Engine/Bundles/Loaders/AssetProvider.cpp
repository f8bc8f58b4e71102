/*
 * Loads one asset step by step in OnUpdate and tells the attached handles when it ends. The
 * provider holds one reference on its bundle from construction until Destroy, which the destructor
 * also calls.
 */
#include "Engine/Bundles/Loaders/AssetProvider.h"

#include <algorithm>

#include "Engine/Bundles/HandleBase.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

AssetProvider::AssetProvider(AssetInfo info, ManifestAsset asset, std::shared_ptr<BundleLoader> bundle,
                             const Type& requested, bool async)
    : _info(std::move(info)),
      _manifestAsset(std::move(asset)),
      _bundle(std::move(bundle)),
      _requested(requested),
      _async(async) {
    _bundle->AddRef();
    // Success, failure (a throwing step) and unloading all reach the handles here.
    OnCompleted([this](AsyncOperation&) { NotifyHandles(); });
}

void AssetProvider::NotifyHandles() {
    // Goes through a copy, because a handle may remove itself from _handles while it is being
    // told.
    for (HandleBase* handle : std::vector<HandleBase*>(_handles)) handle->OnProviderDone();
}

AssetProvider::~AssetProvider() { Destroy(); }

void AssetProvider::AddHandle(HandleBase* handle) { _handles.push_back(handle); }

void AssetProvider::RemoveHandle(HandleBase* handle) {
    std::erase(_handles, handle);
    if (_handles.empty() && OnUnused) OnUnused(*this);
}

void AssetProvider::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _asset = {};
    _bundle->Release();
    // A running load is failed, which tells the handles through the completion callback; a
    // finished one has already completed, so they are told directly.
    if (!IsDone())
        Fail("The asset '" + _info.AssetPath + "' was unloaded while it was loading.");
    else
        NotifyHandles();
}

void AssetProvider::OnUpdate() {
    if (!_bundleOpened) {
        if (_async && !_bundle->Prepare()) return;  // still fetching
        _bundle->Load(_async);
        _bundleOpened = true;
        SetProgress(0.5f);
        for (HandleBase* handle : _handles) handle->SetProgress(0.5f);
        // A synchronous load goes on and reads the asset within this same call.
        if (_async) return;  // the asset itself is read on the next frame
    }
    DecodedAsset decoded =
        AssetDecoder::Decode(_manifestAsset.Kind, _manifestAsset.Path, _bundle->Load(_async).ReadAsset(_manifestAsset));
    // Checked before _asset is set, so an object of the wrong type never reaches a handle.
    if (!decoded.Main->GetType().IsAssignableTo(_requested))
        throw Exception("The asset '" + _info.AssetPath + "' is a " + decoded.Main->GetType().FullName() + ", not a " +
                        _requested.FullName() + ".");
    _asset = std::move(decoded);
    Succeed();
}

}  // namespace Engine::Bundles
