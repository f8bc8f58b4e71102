#pragma once
// ResourceModuleDriver: the boot scene's component that configures the
// resource module and runs its unloading policy. No code creates it; its
// serialized fields hold the build's resource settings.
//
// When it starts it pushes the settings into IResourceModule (a stored play
// mode of 0, editor simulation, becomes HostPlayMode and is stored), calls
// Initialize, pushes the asset-pool settings and installs its
// ForceUnloadUnusedAssets as the module's forced-unload action. Without a
// module it logs "Resource module is invalid." at Fatal and configures
// nothing; the per-frame policy still runs and skips the module's part.
//
// Every frame: the unscaled time since the last unload grows; when no unload
// is in progress and a forced request is pending, or the periodic unload is
// on and `maxUnloadUnusedAssetsInterval` has passed (or the pre-ordered
// request and `minUnloadUnusedAssetsInterval`; nothing in the shell sets that
// request), an unload starts: the engine's unload of unused assets and, with
// `useSystemUnloadUnusedAssets`, the module's UnloadUnusedAssets; the time
// restarts at 0. The frame that sees the engine's unload done forgets it and,
// when a request asked for it, collects garbage. Requests stay pending while
// an unload is in progress. This platform collects no garbage itself, so
// that step only clears the request.
//
// Main thread only.
#include <cstdint>

#include "Engine/Loop/AsyncOperation.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceTypes.h"

namespace RovuzoVurozarur {

class IResourceModule;

class ResourceModuleDriver final : public Engine::Behaviour {
public:
    static constexpr std::int32_t DEFAULT_PRIORITY = 0;

    // A stored 0 reads (and is stored) as HostPlayMode; the play mode is
    // changed only in the scene.
    PlayMode GetPlayMode();
    EncryptionType GetEncryptionType() const { return encryptionType; }
    std::int32_t DownloadingMaxNum() const { return downloadingMaxNum; }
    void SetDownloadingMaxNum(std::int32_t value) { downloadingMaxNum = value; }
    std::int32_t FailedTryAgain() const { return failedTryAgain; }
    void SetFailedTryAgain(std::int32_t value) { failedTryAgain = value; }
    float MinUnloadUnusedAssetsInterval() const { return minUnloadUnusedAssetsInterval; }
    void SetMinUnloadUnusedAssetsInterval(float seconds) { minUnloadUnusedAssetsInterval = seconds; }
    float MaxUnloadUnusedAssetsInterval() const { return maxUnloadUnusedAssetsInterval; }
    void SetMaxUnloadUnusedAssetsInterval(float seconds) { maxUnloadUnusedAssetsInterval = seconds; }
    bool EnablePeriodicUnloadUnusedAssets() const { return enablePeriodicUnloadUnusedAssets; }
    void SetEnablePeriodicUnloadUnusedAssets(bool enable) { enablePeriodicUnloadUnusedAssets = enable; }
    bool UseSystemUnloadUnusedAssets() const { return useSystemUnloadUnusedAssets; }
    void SetUseSystemUnloadUnusedAssets(bool use) { useSystemUnloadUnusedAssets = use; }
    float LastUnloadUnusedAssetsOperationElapseSeconds() const { return _lastUnloadUnusedAssetsOperationElapseSeconds; }
    // Whether the engine's unload of unused assets is in progress.
    bool IsUnloading() const { return _asyncOperation != nullptr; }

    // The module's values; empty and 0 without a module.
    std::string ApplicableGameVersion() const;
    std::int32_t InternalResourceVersion() const;

    // Read the module's asset pool, or the stored field before the start (or
    // without a module); the setters store the field and write the pool.
    float AssetAutoReleaseInterval() const;
    void SetAssetAutoReleaseInterval(float seconds);
    std::int32_t AssetCapacity() const;
    void SetAssetCapacity(std::int32_t capacity);
    float AssetExpireTime() const;
    void SetAssetExpireTime(float seconds);
    std::int32_t AssetPriority() const;
    void SetAssetPriority(std::int32_t priority);

    // Requests a forced unload; with true also a garbage collection after it
    // (a later false never clears that).
    void ForceUnloadUnusedAssets(bool performGCCollect);

    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Start() override;
    void Update() override;

private:
    IResourceModule* _resourceModule = nullptr;
    bool _forceUnloadUnusedAssets = false;
    bool _preorderUnloadUnusedAssets = false;
    bool _performGCCollect = false;
    Engine::AsyncOperationPtr _asyncOperation;
    float _lastUnloadUnusedAssetsOperationElapseSeconds = 0;
    float minUnloadUnusedAssetsInterval = 60;
    float maxUnloadUnusedAssetsInterval = 300;
    bool enablePeriodicUnloadUnusedAssets = false;
    bool useSystemUnloadUnusedAssets = true;
    PlayMode playMode = PlayMode::EditorSimulateMode;
    EncryptionType encryptionType = EncryptionType::FileOffSet;
    std::int64_t milliseconds = 30;
    bool autoUnloadBundleWhenUnused = false;
    std::int32_t downloadingMaxNum = 10;
    std::int32_t failedTryAgain = 3;
    float assetAutoReleaseInterval = 60;
    std::int32_t assetCapacity = 64;
    float assetExpireTime = 60;
    std::int32_t assetPriority = 0;
};

}  // namespace RovuzoVurozarur
