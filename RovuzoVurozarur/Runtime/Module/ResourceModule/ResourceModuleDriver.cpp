/*
 * Copies the component's stored settings into the module once and then decides frame by frame
 * whether to begin an unload. Requests and work are kept apart: ForceUnloadUnusedAssets, called
 * directly or through the action handed to the module, only raises flags, and Update acts on them.
 * The module pointer is null until Start, so until then getters answer from the fields, or with an
 * empty value where there is no field.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModuleDriver.h"

#include "Engine/Loop/Time.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/ComponentKind.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(ResourceModuleDriver, Engine::Behaviour);

PlayMode ResourceModuleDriver::GetPlayMode() {
    // Writes the field instead of only answering differently, so a later SerializeFields passes on
    // HostPlayMode; this is why the method is not const.
    if (playMode == PlayMode::EditorSimulateMode) playMode = PlayMode::HostPlayMode;
    return playMode;
}

std::string ResourceModuleDriver::ApplicableGameVersion() const {
    return _resourceModule ? _resourceModule->ApplicableGameVersion() : std::string();
}

std::int32_t ResourceModuleDriver::InternalResourceVersion() const {
    return _resourceModule ? _resourceModule->InternalResourceVersion() : 0;
}

float ResourceModuleDriver::AssetAutoReleaseInterval() const {
    return _resourceModule ? _resourceModule->AssetAutoReleaseInterval() : assetAutoReleaseInterval;
}
void ResourceModuleDriver::SetAssetAutoReleaseInterval(float seconds) {
    assetAutoReleaseInterval = seconds;
    if (_resourceModule) _resourceModule->SetAssetAutoReleaseInterval(seconds);
}
std::int32_t ResourceModuleDriver::AssetCapacity() const {
    return _resourceModule ? _resourceModule->AssetCapacity() : assetCapacity;
}
void ResourceModuleDriver::SetAssetCapacity(std::int32_t capacity) {
    // A value set before Start stays in the field and reaches the pool when Start pushes it: 128
    // set early takes the place of the default 64. The other three pool setters work alike.
    assetCapacity = capacity;
    if (_resourceModule) _resourceModule->SetAssetCapacity(capacity);
}
float ResourceModuleDriver::AssetExpireTime() const {
    return _resourceModule ? _resourceModule->AssetExpireTime() : assetExpireTime;
}
void ResourceModuleDriver::SetAssetExpireTime(float seconds) {
    assetExpireTime = seconds;
    if (_resourceModule) _resourceModule->SetAssetExpireTime(seconds);
}
std::int32_t ResourceModuleDriver::AssetPriority() const {
    return _resourceModule ? _resourceModule->AssetPriority() : assetPriority;
}
void ResourceModuleDriver::SetAssetPriority(std::int32_t priority) {
    assetPriority = priority;
    if (_resourceModule) _resourceModule->SetAssetPriority(priority);
}

void ResourceModuleDriver::ForceUnloadUnusedAssets(bool performGCCollect) {
    // A plain flag, so several requests before the next unload are served by one.
    _forceUnloadUnusedAssets = true;
    if (performGCCollect) _performGCCollect = true;
}

void ResourceModuleDriver::SerializeFields(Engine::FieldSerializer& fields) {
    // The strings identify the fields to the serializer, so keep them when renaming a member, or
    // values stored under the old names no longer match.
    fields.Field("minUnloadUnusedAssetsInterval", minUnloadUnusedAssetsInterval);
    fields.Field("maxUnloadUnusedAssetsInterval", maxUnloadUnusedAssetsInterval);
    fields.Field("enablePeriodicUnloadUnusedAssets", enablePeriodicUnloadUnusedAssets);
    fields.Field("useSystemUnloadUnusedAssets", useSystemUnloadUnusedAssets);
    fields.Field("playMode", playMode);
    fields.Field("encryptionType", encryptionType);
    fields.Field("milliseconds", milliseconds);
    fields.Field("autoUnloadBundleWhenUnused", autoUnloadBundleWhenUnused);
    fields.Field("downloadingMaxNum", downloadingMaxNum);
    fields.Field("failedTryAgain", failedTryAgain);
    fields.Field("assetAutoReleaseInterval", assetAutoReleaseInterval);
    fields.Field("assetCapacity", assetCapacity);
    fields.Field("assetExpireTime", assetExpireTime);
    fields.Field("assetPriority", assetPriority);
}

void ResourceModuleDriver::Start() {
    _resourceModule = ModuleSystem::GetModule<IResourceModule>();
    if (!_resourceModule) {
        Log::Fatal("Resource module is invalid.");
        return;
    }
    // Uses the getter, not the field, so the editor simulation mode is replaced before the module
    // sees it.
    _resourceModule->SetPlayMode(GetPlayMode());
    _resourceModule->SetEncryptionType(encryptionType);
    _resourceModule->SetMilliseconds(milliseconds);
    _resourceModule->SetAutoUnloadBundleWhenUnused(autoUnloadBundleWhenUnused);
    auto updateSetting = Settings::UpdateSetting();
    _resourceModule->SetLoadResWayWebGL(updateSetting ? updateSetting->GetLoadResWayWebGL() : LoadResWayWebGL::Remote);
    _resourceModule->SetDownloadingMaxNum(downloadingMaxNum);
    _resourceModule->SetFailedTryAgain(failedTryAgain);
    // The order matters: the package settings above are in place before the session starts, and
    // the pool settings below need the pool that this call makes.
    _resourceModule->Initialize();
    _resourceModule->SetAssetAutoReleaseInterval(assetAutoReleaseInterval);
    _resourceModule->SetAssetCapacity(assetCapacity);
    _resourceModule->SetAssetExpireTime(assetExpireTime);
    _resourceModule->SetAssetPriority(assetPriority);
    // The action holds a handle instead of a bare `this`, because the module can outlive this
    // component; once the component is gone the handle tests false and the request is dropped.
    _resourceModule->SetForceUnloadUnusedAssetsAction(
        [self = Engine::Handle<ResourceModuleDriver>(this)](bool performGCCollect) {
            if (self) self->ForceUnloadUnusedAssets(performGCCollect);
        });
}

void ResourceModuleDriver::Update() {
    // Unscaled time keeps growing while the game is paused or slowed. It also grows during an
    // unload, since it restarts when one begins, not when it ends.
    _lastUnloadUnusedAssetsOperationElapseSeconds += Engine::Time::UnscaledDeltaTime();
    const float elapsed = _lastUnloadUnusedAssetsOperationElapseSeconds;
    const bool periodic = enablePeriodicUnloadUnusedAssets && elapsed >= maxUnloadUnusedAssetsInterval;
    const bool preorder = _preorderUnloadUnusedAssets && elapsed >= minUnloadUnusedAssetsInterval;
    // A forced request ignores both intervals: at 10 seconds it starts an unload at once, while
    // the periodic one waits for 300 by default. The flags are cleared only in here, so a request
    // made during an unload survives until the next.
    if (!_asyncOperation && (periodic || preorder || _forceUnloadUnusedAssets)) {
        _forceUnloadUnusedAssets = false;
        _preorderUnloadUnusedAssets = false;
        _lastUnloadUnusedAssetsOperationElapseSeconds = 0;
        _asyncOperation = Engine::Resources::UnloadUnusedAssets();
        // Only the engine's operation is tracked; this call returns nothing to wait on, so
        // IsUnloading does not cover it.
        if (useSystemUnloadUnusedAssets && _resourceModule) _resourceModule->UnloadUnusedAssets();
    }
    // Stands outside the branch above, so an operation that is already done is dropped in the
    // frame that started it, and the next Update may begin another.
    if (_asyncOperation && _asyncOperation->IsDone()) {
        _asyncOperation.reset();
        // No garbage collector to run on this platform: the request is served.
        _performGCCollect = false;
    }
}

}  // namespace RovuzoVurozarur
