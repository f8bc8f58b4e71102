// PackageSession: content versions, manifest updates, readiness, downloaders,
// cache clearing and the packages' unloads.
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/PackageSession.h"

#include <algorithm>
#include <set>

#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace RovuzoVurozarur {

using namespace Engine::Bundles;

namespace {
// An empty name stands for the default package. Lookups, messages and duplicate checks go through
// here so that both spellings count as the same package.
std::string NameOrDefault(const std::string& packageName) {
    return packageName.empty() ? std::string(DadodeZOZ::Core::GlobalSetting::DefaultPackageName()) : packageName;
}
}  // namespace

// Asks the package system rather than _packageMap, so a package that was created but not yet set
// up through InitPackage is found too. The result is null when there is none, which callers must
// test.
PackageSession::PackagePtr PackageSession::PackageOf(const std::string& packageName) const {
    return BundleSystem::TryGetPackage(NameOrDefault(packageName));
}

// Turns the null of PackageOf into an exception, so the callers below can use the result without a
// test.
PackageSession::PackagePtr PackageSession::ExistingPackage(const std::string& packageName) const {
    PackagePtr package = PackageOf(packageName);
    if (!package) throw FrameworkException("The package does not exist. Package Name :" + NameOrDefault(packageName));
    return package;
}

// A missing package gives an empty string here, not the exception that the request and update
// calls raise.
std::string PackageSession::GetPackageVersion(const std::string& customPackageName) {
    PackagePtr package = PackageOf(customPackageName);
    return package ? package->GetPackageVersion() : std::string();
}

// A missing package throws out of this call itself, before there is an operation to wait on.
std::shared_ptr<RequestPackageVersionOperation> PackageSession::RequestPackageVersionAsync(
    bool appendTimeTicks, int timeout, const std::string& customPackageName) {
    return ExistingPackage(customPackageName)->RequestPackageVersionAsync(appendTimeTicks, timeout);
}

std::shared_ptr<UpdatePackageManifestOperation> PackageSession::UpdatePackageManifestAsync(
    const std::string& packageVersion, int timeout, const std::string& customPackageName) {
    return ExistingPackage(customPackageName)->UpdatePackageManifestAsync(packageVersion, timeout);
}

// Empty names and repeats are dropped and the order kept: {"A", "", "A", "B"} updates A, then B.
// An empty list updates nothing; the default package is not put in its place, unlike in
// ArePackagesReady.
Engine::Task<std::vector<std::shared_ptr<UpdatePackageManifestOperation>>> PackageSession::UpdatePackageManifestsAsync(
    const std::string& packageVersion, int timeout, const std::vector<std::string>& customPackageNames) {
    std::vector<std::string> names;
    std::set<std::string> visited;
    for (const auto& name : customPackageNames)
        if (!name.empty() && visited.insert(name).second) names.push_back(name);
    // The coroutine gets its data as by-value parameters, which live in its frame. Captures would
    // sit in the temporary lambda, gone once this return statement ends, and the caller's
    // references may not outlast the first wait.
    return [](PackageSession* session, std::weak_ptr<const bool> alive, std::string version, int timeout,
              std::vector<std::string> names)
               -> Engine::Task<std::vector<std::shared_ptr<UpdatePackageManifestOperation>>> {
        std::vector<std::shared_ptr<UpdatePackageManifestOperation>> operations;
        for (const auto& name : names) {
            // Tested before each use of the session, since it may have gone during the previous
            // wait. The caller then gets the operations started so far, fewer than the names.
            if (alive.expired()) break;
            // A name without a package throws here, which ends the routine before the later names
            // are started.
            auto operation = session->UpdatePackageManifestAsync(version, timeout, name);
            operations.push_back(operation);
            // The updates run one after another. The outcome is not examined here, so callers have
            // to check the status of each operation returned.
            co_await Engine::AsyncOperationPtr(operation);
        }
        co_return operations;
    }(this, _alive, packageVersion, timeout, std::move(names));
}

bool PackageSession::ArePackagesReady(const std::string& packageVersion,
                                      const std::vector<std::string>& customPackageNames) {
    std::vector<std::string> names = customPackageNames;
    // An empty list asks about the default package, through one empty name that NameOrDefault
    // resolves.
    if (names.empty()) names.emplace_back();
    // The version counts only in host and web play mode, and only when one is given; otherwise a
    // package that is set up and valid is enough.
    const bool compareVersion =
        (_playMode == PlayMode::HostPlayMode || _playMode == PlayMode::WebPlayMode) && !packageVersion.empty();
    std::set<std::string> visited;
    for (const auto& given : names) {
        const std::string name = NameOrDefault(given);
        // Checked after the name is resolved, so an empty name and the default package's own name
        // count once.
        if (!visited.insert(name).second) continue;
        PackagePtr package = BundleSystem::TryGetPackage(name);
        if (!package || package->InitializeStatus() != OperationStatus::Succeeded || !package->PackageValid())
            return false;
        if (compareVersion && package->GetPackageVersion() != packageVersion) return false;
    }
    return true;
}

// Replaces the whole set from the previous call. The returned reference is to the member itself,
// so the next call changes what an earlier caller still holds; copy the list to keep it.
const std::vector<PackageSession::DownloaderPtr>& PackageSession::CreateResourceDownloaders(
    const std::vector<std::string>& customPackageNames) {
    _downloaders.clear();
    std::vector<std::string> names = customPackageNames;
    if (names.empty()) names.emplace_back();
    std::set<std::string> visited;
    for (const auto& given : names) {
        const std::string name = NameOrDefault(given);
        if (!visited.insert(name).second) continue;
        PackagePtr package = BundleSystem::TryGetPackage(name);
        // Unknown packages are left out without an error, so the list can be shorter than the
        // names and does not match them by index.
        if (!package) continue;
        _downloaders.push_back(package->CreateResourceDownloader(DownloadTag, _downloadingMaxNum, _failedTryAgain));
    }
    // Keeps the single downloader in step with the list: its first entry, or null when the list is
    // empty.
    _downloader = _downloaders.empty() ? nullptr : _downloaders.front();
    return _downloaders;
}

// Goes through the list version, so it also discards the downloaders of other packages, and the
// totals below then cover this package alone.
PackageSession::DownloaderPtr PackageSession::CreateResourceDownloader(const std::string& customPackageName) {
    const auto& downloaders = CreateResourceDownloaders({customPackageName});
    return downloaders.empty() ? nullptr : downloaders.front();
}

// Sums over _downloaders only; a downloader given through SetDownloader is not counted unless it
// is in that list.
std::int64_t PackageSession::TotalDownloadBytes() const {
    std::int64_t sum = 0;
    for (const auto& downloader : _downloaders) sum += static_cast<std::int64_t>(downloader->TotalDownloadBytes());
    return sum;
}

std::int64_t PackageSession::CurrentDownloadBytes() const {
    std::int64_t sum = 0;
    for (const auto& downloader : _downloaders) sum += static_cast<std::int64_t>(downloader->CurrentDownloadBytes());
    return sum;
}

std::int32_t PackageSession::TotalDownloadCount() const {
    std::int32_t sum = 0;
    for (const auto& downloader : _downloaders) sum += downloader->TotalDownloadCount();
    return sum;
}

std::int32_t PackageSession::CurrentDownloadCount() const {
    std::int32_t sum = 0;
    for (const auto& downloader : _downloaders) sum += downloader->CurrentDownloadCount();
    return sum;
}

// Bytes decide when their total is known: 50 of 200 bytes gives 0.25. With no bytes to count,
// files do: 3 of 4 gives 0.75. With neither, the result is 0, which also avoids dividing by zero.
float PackageSession::DownloadProgress() const {
    float progress = 0;
    if (const std::int64_t totalBytes = TotalDownloadBytes(); totalBytes > 0)
        progress = static_cast<float>(static_cast<double>(CurrentDownloadBytes()) / static_cast<double>(totalBytes));
    else if (const std::int32_t totalCount = TotalDownloadCount(); totalCount > 0)
        progress = static_cast<float>(CurrentDownloadCount()) / static_cast<float>(totalCount);
    return std::clamp(progress, 0.0f, 1.0f);
}

std::shared_ptr<ClearCacheFilesOperation> PackageSession::ClearCacheFilesAsync(ClearCacheMode clearMode,
                                                                               const std::string& customPackageName) {
    return ExistingPackage(customPackageName)->ClearCacheFilesAsync(clearMode);
}

// The operation is dropped, so the caller learns neither when clearing ends nor whether it failed;
// use ClearCacheFilesAsync for that. A missing package still throws.
void PackageSession::ClearAllBundleFiles(const std::string& customPackageName) {
    ExistingPackage(customPackageName)->ClearCacheFilesAsync(ClearCacheMode::ClearAllBundleFiles);
}

// Covers the packages in _packageMap, those passed through InitPackage. One still being set up, or
// whose set-up failed, is skipped.
void PackageSession::UnloadUnusedAssets() {
    for (const auto& [name, package] : _packageMap)
        if (package->InitializeStatus() == Engine::Bundles::OperationStatus::Succeeded)
            package->UnloadUnusedAssetsAsync(10);
}

void PackageSession::ForceUnloadAllAssets() {
    for (const auto& [name, package] : _packageMap)
        if (package->InitializeStatus() == Engine::Bundles::OperationStatus::Succeeded) package->UnloadAllAssetsAsync();
}

}  // namespace RovuzoVurozarur
