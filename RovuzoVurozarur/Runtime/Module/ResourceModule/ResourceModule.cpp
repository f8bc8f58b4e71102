#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"

#include <cctype>
#include <string>
#include <utility>

#include "Engine/App/Application.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule-inl.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceLogger.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IResourceModule);
ENGINE_REGISTER_CLASS(ResourceModule, Module, IResourceModule);

using Engine::Bundles::BundleSystem;

namespace {
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

const std::string ResourceModule::UnpackCacheMigrationKeyPrefix =
    Upper(BundleSystem::ShortName) + "_UNPACK_CACHE_MIGRATED_";

void ResourceModule::Initialize() {
    BundleSystem::Initialize(std::make_shared<ResourceLogger>());
    // The package caches live in the app's persistent data folder unless the
    // platform placed them elsewhere.
    if (BundleSystem::PersistentRoot().empty() && !Engine::Application::PersistentDataPath().empty())
        BundleSystem::SetPersistentRoot(Engine::Application::PersistentDataPath());
    BundleSystem::SetOperationSystemMaxTimeSlice(_milliseconds);

    const std::string defaultName(DadodeZOZ::Core::GlobalSetting::DefaultPackageName());
    PackagePtr package = BundleSystem::TryGetPackage(defaultName);
    if (!package) {
        package = BundleSystem::CreatePackage(defaultName);
        BundleSystem::SetDefaultPackage(package);
    }
    _defaultPackage = std::move(package);

    SetObjectPoolModule(ModuleSystem::GetModule<IObjectPoolModule>());
}

void ResourceModule::SetObjectPoolModule(IObjectPoolModule* objectPoolModule) {
    if (!objectPoolModule) throw FrameworkException("Object pool manager is invalid.");
    _assetPool = objectPoolModule->CreateMultiSpawnObjectPool<AssetObject>("Asset Pool");
}

namespace {
IObjectPool<AssetObject>& Pool(IObjectPool<AssetObject>* pool) {
    if (!pool) throw FrameworkException("Asset pool is invalid: the resource module is not initialised.");
    return *pool;
}
}  // namespace

float ResourceModule::AssetAutoReleaseInterval() const { return Pool(_assetPool).AutoReleaseInterval(); }
void ResourceModule::SetAssetAutoReleaseInterval(float seconds) { Pool(_assetPool).SetAutoReleaseInterval(seconds); }
std::int32_t ResourceModule::AssetCapacity() const { return Pool(_assetPool).Capacity(); }
void ResourceModule::SetAssetCapacity(std::int32_t capacity) { Pool(_assetPool).SetCapacity(capacity); }
float ResourceModule::AssetExpireTime() const { return Pool(_assetPool).ExpireTime(); }
void ResourceModule::SetAssetExpireTime(float seconds) { Pool(_assetPool).SetExpireTime(seconds); }
std::int32_t ResourceModule::AssetPriority() const { return Pool(_assetPool).Priority(); }
void ResourceModule::SetAssetPriority(std::int32_t priority) { Pool(_assetPool).SetPriority(priority); }

void ResourceModule::UnloadAsset(const AssetPtr& asset) {
    if (_assetPool) _assetPool->Unspawn(ObjectTarget(asset));
}

void ResourceModule::UnloadUnusedAssets() {
    if (_assetPool) _assetPool->ReleaseAllUnused();
    for (const auto& [name, package] : _packageMap)
        if (package->InitializeStatus() == Engine::Bundles::OperationStatus::Succeeded)
            package->UnloadUnusedAssetsAsync(10);
}

void ResourceModule::ForceUnloadAllAssets() {
    for (const auto& [name, package] : _packageMap)
        if (package->InitializeStatus() == Engine::Bundles::OperationStatus::Succeeded) package->UnloadAllAssetsAsync();
}

void ResourceModule::ForceUnloadUnusedAssets(bool performGCCollect) {
    if (_forceUnloadUnusedAssetsAction) _forceUnloadUnusedAssetsAction(performGCCollect);
}

void ResourceModule::OnLowMemory() {
    if (_forceUnloadUnusedAssetsAction) _forceUnloadUnusedAssetsAction(true);
}

void ResourceModule::SetForceUnloadUnusedAssetsAction(ForceUnloadUnusedAssetsAction action) {
    _forceUnloadUnusedAssetsAction = std::move(action);
}

}  // namespace RovuzoVurozarur
