// AssetLoader: cache keys and asset queries.
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetLoader.h"

#include "Engine/Bundles/BundleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/PackageSession.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace RovuzoVurozarur {

using namespace Engine::Bundles;

namespace {
// Rejects an empty location before it can become part of a cache key.
void CheckLocation(const std::string& location) {
    if (location.empty()) throw FrameworkException("Asset name is invalid.");
}
}  // namespace

// Assets of the default package get the bare location whether that package is named or left empty,
// so both spellings share one entry. "Hero" in the default package gives "Hero"; in a package
// "Extra" it gives "Extra/Hero".
std::string AssetLoader::GetCacheKey(const std::string& location, const std::string& packageName) {
    if (packageName.empty() || packageName == DadodeZOZ::Core::GlobalSetting::DefaultPackageName()) return location;
    return packageName + "/" + location;
}

bool AssetLoader::CheckLocationValid(const std::string& location, const std::string& packageName) {
    return _packages.ExistingPackage(packageName)->CheckLocationValid(location);
}

AssetInfo AssetLoader::GetAssetInfo(const std::string& location, const std::string& packageName) {
    CheckLocation(location);
    // Only an empty name gives the bare location here. Unlike in GetCacheKey, the default package
    // given by name has its own entry, under "name/location".
    const std::string key = packageName.empty() ? location : packageName + "/" + location;
    // A hit is answered without looking up the package, so the errors below can arise only on a
    // miss.
    if (auto cached = _assetInfoMap.find(key); cached != _assetInfoMap.end()) return cached->second;
    PackageSession::PackagePtr package = _packages.PackageOf(packageName);
    if (!package) {
        if (packageName.empty()) throw FrameworkException("The default package does not exist.");
        throw FrameworkException("The package does not exist. Package Name :" + packageName);
    }
    // The info is stored without a check of its validity, so callers test IsInvalid themselves, as
    // HasAsset does. If the package throws, nothing is stored.
    return _assetInfoMap.emplace(key, package->GetAssetInfo(location)).first->second;
}

std::vector<AssetInfo> AssetLoader::GetAssetInfos(const std::string& tag, const std::string& packageName) {
    return _packages.ExistingPackage(packageName)->GetAssetInfos(tag);
}

std::vector<AssetInfo> AssetLoader::GetAssetInfos(const std::vector<std::string>& tags,
                                                  const std::string& packageName) {
    return _packages.ExistingPackage(packageName)->GetAssetInfos(tags);
}

bool AssetLoader::IsNeedDownloadFromRemote(const std::string& location, const std::string& packageName) {
    return _packages.ExistingPackage(packageName)->IsNeedDownloadFromRemote(location);
}

bool AssetLoader::IsNeedDownloadFromRemote(const AssetInfo& assetInfo, const std::string& packageName) {
    return _packages.ExistingPackage(packageName)->IsNeedDownloadFromRemote(assetInfo);
}

// The tests run from general to specific and the first that applies decides: a location the
// package does not accept gives Valid, an invalid info NotExist, and only then does the need for a
// download choose between AssetOnline and AssetOnDisk.
HasAssetResult AssetLoader::HasAsset(const std::string& location, const std::string& packageName) {
    CheckLocation(location);
    // Fetched first, so on a cache miss an absent package throws instead of yielding a result.
    const AssetInfo info = GetAssetInfo(location, packageName);
    // Every test runs in the named package (the default one for an empty name).
    if (!CheckLocationValid(location, packageName)) return HasAssetResult::Valid;
    if (info.IsInvalid()) return HasAssetResult::NotExist;
    if (IsNeedDownloadFromRemote(info, packageName)) return HasAssetResult::AssetOnline;
    return HasAssetResult::AssetOnDisk;
}

HasAssetResult AssetLoader::CheckTagNeedDownload(const std::string& tag) {
    const std::vector<AssetInfo> infos = GetAssetInfos(tag);
    // A tag without assets is told apart here; the loop below would otherwise report it as
    // AssetOnDisk.
    if (infos.empty()) return HasAssetResult::Valid;
    // One asset that needs a download settles the answer: with three assets of which the second
    // needs one, the third is not asked about.
    for (const auto& info : infos)
        if (IsNeedDownloadFromRemote(info)) return HasAssetResult::AssetOnline;
    return HasAssetResult::AssetOnDisk;
}

}  // namespace RovuzoVurozarur
