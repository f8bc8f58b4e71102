/*
 * Runs a content package through its life: set-up picks the file systems of a play mode, a
 * manifest update makes one version active, and loads resolve a location through that manifest to
 * an asset, its bundle and the first file system that claims the bundle. Work is handed to
 * OperationSystem as closures that hold the package weakly, so a pending operation does not keep
 * it alive. Handles share providers and providers share bundle loaders, and both stay in maps
 * until an unload drops them. Set-up must succeed before a manifest update, and loads and
 * downloads need both.
 */
#include "Engine/Bundles/Package.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>
#include <string_view>

#include "Engine/Assets/SceneAsset.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Bundles/FileSystems/BuiltinFileSystem.h"
#include "Engine/Bundles/FileSystems/CacheFileSystem.h"
#include "Engine/Bundles/FileSystems/EditorFileSystem.h"
#include "Engine/Bundles/FileSystems/WebFileSystems.h"
#include "Engine/Bundles/Loaders/AssetProvider.h"
#include "Engine/Bundles/OperationSystem.h"
#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Bundles/Remote/HostFetch.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles {
namespace {

AssetInfo MakeInfo(const std::string& packageName, const ManifestAsset& asset) {
    return {packageName, asset.Address, asset.Path, asset.Bundle, AssetDecoder::TypeOfKind(asset.Kind), asset.Tags, {}};
}

// An empty root in the parameters selects the default folder, which ends in the package name so
// that packages do not share files.
std::filesystem::path OrDefault(const std::filesystem::path& root, const std::filesystem::path& fallback) {
    return root.empty() ? fallback : root;
}

}  // namespace

template <class Operation>
std::shared_ptr<Operation> Package::Run(std::function<void()> work) {
    auto operation = std::make_shared<Operation>();
    // Stored before Start, because Start calls StartOperation at once and may complete the
    // operation there.
    operation->_work = std::move(work);
    OperationSystem::Start(operation);
    return operation;
}

Package::Package(std::string name) : _name(std::move(name)) {}

Package::~Package() { DropAll(); }

std::shared_ptr<InitializationOperation> Package::InitializeAsync(const EditorSimulateModeParameters& p) {
    return StartInitialize(PlayMode::EditorSimulateMode, p,
                           {std::make_shared<EditorFileSystem>(p.EditorFileSystemParameters, _name)});
}

std::shared_ptr<InitializationOperation> Package::InitializeAsync(const OfflinePlayModeParameters& p) {
    const auto& b = p.BuildinFileSystemParameters;
    return StartInitialize(
        PlayMode::OfflinePlayMode, p,
        {std::make_shared<BuiltinFileSystem>(b, _name, OrDefault(b.RootDirectory, BundleSystem::BuiltinRoot() / _name),
                                             BundleSystem::ManifestPublicKey(), true)});
}

std::shared_ptr<InitializationOperation> Package::InitializeAsync(const HostPlayModeParameters& p) {
    const auto& b = p.BuildinFileSystemParameters;
    const auto& c = p.CacheFileSystemParameters;
    const auto cacheRoot = BundleSystem::PersistentRoot() / BundleSystem::DefaultCacheFolderName / _name;
    // The order counts: OwnerOf, LocalVersion and FindLocalManifest walk this list from the front,
    // so the built-in folder is asked before the cache. The set-up work also expects the built-in
    // system at index 0 and the cache at index 1.
    return StartInitialize(
        PlayMode::HostPlayMode, p,
        {std::make_shared<BuiltinFileSystem>(b, _name, OrDefault(b.RootDirectory, BundleSystem::BuiltinRoot() / _name),
                                             BundleSystem::ManifestPublicKey(), false),
         std::make_shared<CacheFileSystem>(c, _name, OrDefault(c.RootDirectory, cacheRoot),
                                           BundleSystem::ManifestPublicKey(), BundleSystem::ApplicationVersion())});
}

std::shared_ptr<InitializationOperation> Package::InitializeAsync(const WebPlayModeParameters& p) {
    const auto& w = p.WebServerFileSystemParameters;
    std::vector<std::shared_ptr<FileSystem>> systems{std::make_shared<WebServerFileSystem>(
        w, _name, OrDefault(w.RootDirectory, BundleSystem::BuiltinRoot() / _name), BundleSystem::ManifestPublicKey())};
    // The remote system is optional. It comes second, so a bundle that the web server's folder
    // claims is not taken from the remote one.
    if (p.WebRemoteFileSystemParameters)
        systems.push_back(std::make_shared<WebRemoteFileSystem>(*p.WebRemoteFileSystemParameters));
    return StartInitialize(PlayMode::WebPlayMode, p, std::move(systems));
}

std::shared_ptr<InitializationOperation> Package::StartInitialize(PlayMode mode, const InitializeParameters& common,
                                                                  std::vector<std::shared_ptr<FileSystem>> systems) {
    if (_initializeStatus == OperationStatus::Processing || _initializeStatus == OperationStatus::Succeeded) {
        const std::string error = "Package '" + _name + "' is already " +
                                  (_initializeStatus == OperationStatus::Processing ? "being set up." : "set up.");
        // The refusal is an operation of its own that fails, so the status and error of the set-up
        // already running or finished stay untouched.
        return Run<InitializationOperation>([error] { throw Exception(error); });
    }
    // Reached on a first set-up or after a failed one, so whatever an earlier attempt left is
    // cleared before the new mode is recorded.
    DropAll();
    _manifest.reset();
    _fileSystems.clear();
    _mode = mode;
    _autoUnloadBundles = common.AutoUnloadBundleWhenUnused;
    // Set before the operation starts, so another InitializeAsync made while it is pending is
    // refused.
    _initializeStatus = OperationStatus::Processing;
    _initializeError.clear();
    std::weak_ptr<Package> self = weak_from_this();
    // The closure holds its own copy of the list, and the package receives it in the last
    // statement. If an Initialize or the manifest copy throws, the package is left without file
    // systems instead of with half-ready ones.
    auto operation = Run<InitializationOperation>([self, systems] {
        for (const auto& system : systems) system->Initialize();
        // Locked after the file systems are initialized, since the package may have gone while the
        // operation was waiting for its turn.
        auto package = self.lock();
        if (!package) throw Exception("The package was removed during its set-up.");
        auto* builtin = dynamic_cast<BuiltinFileSystem*>(systems.front().get());
        auto* cache = systems.size() > 1 ? dynamic_cast<CacheFileSystem*>(systems[1].get()) : nullptr;
        // The host play mode builds this pair. Its built-in manifest can be copied to the cache,
        // which makes the shipped version available there too.
        if (builtin && cache && builtin->CopyManifestToCache() && builtin->LocalVersion()) {
            const std::string version = *builtin->LocalVersion();  // a copy: LocalVersion answers a temporary
            // Copied when the cache has no manifest of this version yet, so later starts skip
            // reading and writing the two files.
            if (!cache->LoadLocalManifest(version)) {
                cache->StoreManifest(
                    version, ReadFileBytes(builtin->Root() / PackageFiles::ManifestFileName(package->_name, version)),
                    ReadFileBytes(builtin->Root() / PackageFiles::SignatureFileName(package->_name, version)));
            }
        }
        package->_fileSystems = systems;
    });
    // Copies the outcome to the package, whether the set-up succeeded or failed. Until this has
    // run the status stays Processing, and version, manifest and cache requests fail with "not set
    // up".
    operation->OnCompleted([self](AsyncOperation& done) {
        auto package = self.lock();
        if (!package) return;
        auto& init = static_cast<InitializationOperation&>(done);
        package->_initializeStatus = init.Status();
        package->_initializeError = init.Error();
        if (init.Status() == OperationStatus::Failed)
            BundleSystem::LogError("Package '" + package->_name + "' set-up failed: " + init.Error());
    });
    return operation;
}

std::string Package::GetPackageVersion() const { return _manifest ? _manifest->PackageVersion : std::string(); }

// The first file system with remote services answers for the whole package. Null tells a version
// request to use the device's own version, and a manifest update or a download that it has no
// host.
IRemoteServices* Package::Remote() const {
    for (const auto& system : _fileSystems) {
        if (auto* remote = system->Remote()) return remote;
    }
    return nullptr;
}

CacheFileSystem* Package::Cache() const {
    for (const auto& system : _fileSystems) {
        // Found by its type, so play modes without a cache get null and the callers must test for
        // it.
        if (auto* cache = dynamic_cast<CacheFileSystem*>(system.get())) return cache;
    }
    return nullptr;
}

std::shared_ptr<RequestPackageVersionOperation> Package::RequestPackageVersionAsync(bool appendTimeTicks,
                                                                                    int timeoutSeconds) {
    auto operation = std::make_shared<RequestPackageVersionOperation>();
    std::weak_ptr<Package> self = weak_from_this();
    // A raw pointer, because the step is stored inside the operation it points to; a shared
    // pointer there would keep the operation alive through itself.
    RequestPackageVersionOperation* result = operation.get();
    std::shared_ptr<HostFetch> fetch;
    // Called again while it returns false; true ends the operation and an exception fails it. The
    // lambda is mutable so that `fetch` lasts between calls: the first call creates it and later
    // ones poll it.
    operation->_step = [self, result, appendTimeTicks, timeoutSeconds, fetch]() mutable {
        // The package is looked up on the first call alone. Once the fetch exists, the step needs
        // nothing but the fetch and the result, so it can finish even if the package is removed
        // meanwhile.
        if (!fetch) {
            auto package = self.lock();
            if (!package || package->_initializeStatus != OperationStatus::Succeeded)
                throw Exception("Package is not set up.");
            auto* remote = package->Remote();
            if (!remote) {
                result->_packageVersion = package->LocalVersion();
                return true;
            }
            const std::string fileName = PackageFiles::VersionFileName(package->_name);
            // The ticks keep caches between the device and the host from answering an old version.
            const std::string query =
                appendTimeTicks ? "?" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count())
                                : std::string();
            fetch = std::make_shared<HostFetch>(HostFetch::Target{fileName, remote->GetRemoteMainURL(fileName) + query,
                                                                  remote->GetRemoteFallbackURL(fileName) + query,
                                                                  timeoutSeconds, false, HostFetch::MaxVersionBytes});
        }
        if (!fetch->Poll()) return false;
        if (!fetch->Succeeded()) throw Exception(fetch->Error());
        const Bytes text = fetch->TakeBytes();
        // A view into `text`, so `text` has to stay alive for as long as `version` is read.
        std::string_view version(reinterpret_cast<const char*>(text.data()), text.size());
        // Drops a leading UTF-8 byte order mark before trimming, as the mark is not white space
        // and would shield any blanks behind it. The bytes EF BB BF followed by " 1.2" end up as
        // "1.2".
        if (version.starts_with("\xEF\xBB\xBF")) version.remove_prefix(3);
        version = Ascii::Trim(version);
        // The version names files on the device and on the host, so it must be a
        // valid name; longer answers are no version text (say, an error page served with 200).
        if (!PackageFiles::IsValidName(version))
            throw Exception("The content host answered an unusable package version: '" +
                            std::string(version.substr(0, PackageFiles::MaxNameLength)) + "'.");
        result->_packageVersion = version;
        return true;
    };
    OperationSystem::Start(operation);
    return operation;
}

std::string Package::LocalVersion() const {
    for (const auto& system : _fileSystems) {
        // The first file system in list order that knows a version wins. When none does, the
        // exception below fails the version request that asked.
        if (auto version = system->LocalVersion()) return *version;
    }
    throw Exception("Package '" + _name + "' has no version on this device.");
}

std::optional<PackageManifest> Package::FindLocalManifest(const std::string& version) {
    CacheFileSystem* cache = Cache();
    for (const auto& system : _fileSystems) {
        // Errors from these file systems pass through and fail the update, since their copy cannot
        // be replaced by a fetch. Without a cache, `cache` is null and every system takes this
        // branch.
        if (system.get() != cache) {
            if (auto manifest = system->LoadLocalManifest(version)) return manifest;
            continue;
        }
        try {
            if (auto manifest = system->LoadLocalManifest(version)) return manifest;
        } catch (const Exception& e) {
            // A damaged cached copy must not block the update: fetch it again.
            BundleSystem::LogWarning(std::string(e.what()) + " The cached copy is dropped.");
            cache->DropManifest(version);
        }
    }
    // Not an error by itself: the caller turns to the content host next, and fails if there is
    // none.
    return std::nullopt;
}

std::shared_ptr<UpdatePackageManifestOperation> Package::UpdatePackageManifestAsync(const std::string& version,
                                                                                    int timeoutSeconds) {
    auto operation = std::make_shared<UpdatePackageManifestOperation>();
    std::weak_ptr<Package> self = weak_from_this();
    std::shared_ptr<HostFetch> manifestFetch, signatureFetch;
    operation->_step = [self, version, timeoutSeconds, manifestFetch, signatureFetch]() mutable {
        // Looked up on each call, because the finished manifest is stored in the package. If the
        // package is removed while the files are on their way, the next step fails the operation.
        auto package = self.lock();
        if (!package || package->_initializeStatus != OperationStatus::Succeeded)
            throw Exception("Package is not set up.");
        const std::string& name = package->_name;
        // An empty `manifestFetch` marks the first call. The version is checked before it becomes
        // part of file names, and a copy found on the device ends the operation without any
        // request.
        if (!manifestFetch) {
            if (!PackageFiles::IsValidName(version)) throw Exception("Unsafe package version: '" + version + "'.");
            if (auto manifest = package->FindLocalManifest(version)) {
                package->_manifest = std::move(manifest);
                return true;
            }
            auto* remote = package->Remote();
            if (!remote) throw Exception("Package '" + name + "' has no manifest for version '" + version + "'.");
            // Captures by reference, which holds because it is called just below, within this same
            // step.
            auto fetchOf = [&](const std::string& fileName) {
                return std::make_shared<HostFetch>(HostFetch::Target{
                    fileName, remote->GetRemoteMainURL(fileName), remote->GetRemoteFallbackURL(fileName),
                    timeoutSeconds, false, HostFetch::MaxManifestBytes});
            };
            manifestFetch = fetchOf(PackageFiles::ManifestFileName(name, version));
            signatureFetch = fetchOf(PackageFiles::SignatureFileName(name, version));
        }
        // Both are polled before either result is tested, so the two downloads advance side by
        // side. Joining the calls with && would leave the signature waiting for the manifest.
        const bool manifestDone = manifestFetch->Poll();
        const bool signatureDone = signatureFetch->Poll();
        if (!manifestDone || !signatureDone) return false;
        if (!manifestFetch->Succeeded()) throw Exception(manifestFetch->Error());
        if (!signatureFetch->Succeeded()) throw Exception(signatureFetch->Error());
        const Bytes manifestBytes = manifestFetch->TakeBytes();
        const Bytes signature = signatureFetch->TakeBytes();
        // Verified before anything is stored: if this throws, the cache and the active manifest
        // stay as they were.
        auto manifest = PackageManifest::FromSigned(manifestBytes, std::string(signature.begin(), signature.end()),
                                                    BundleSystem::ManifestPublicKey(), name, version);
        // Stored as the received bytes, not as the parsed manifest, because the signature belongs
        // to exactly those bytes. This comes before activation, so an exception while storing
        // leaves the previous manifest active.
        if (auto* cache = package->Cache()) cache->StoreManifest(version, manifestBytes, signature);
        package->_manifest = std::move(manifest);
        return true;
    };
    OperationSystem::Start(operation);
    return operation;
}

std::shared_ptr<ClearCacheFilesOperation> Package::ClearCacheFilesAsync(ClearCacheMode mode) {
    std::weak_ptr<Package> self = weak_from_this();
    return Run<ClearCacheFilesOperation>([self, mode] {
        auto package = self.lock();
        if (!package || package->_initializeStatus != OperationStatus::Succeeded)
            throw Exception("Package is not set up.");
        // Without a manifest every cached bundle would count as unused.
        if (mode == ClearCacheMode::ClearUnusedBundleFiles && !package->_manifest)
            throw Exception("Package '" + package->_name + "' has no active manifest to tell unused files.");
        // Each file system gets the request. The manifest pointer can be null for
        // ClearAllBundleFiles, but not for the unused mode, which was refused above in that case.
        for (const auto& system : package->_fileSystems)
            system->ClearCache(mode, package->_manifest ? &*package->_manifest : nullptr);
    });
}

std::shared_ptr<UnloadAssetsOperation> Package::UnloadUnusedAssetsAsync(int) {
    std::weak_ptr<Package> self = weak_from_this();
    return Run<UnloadAssetsOperation>([self] {
        if (auto package = self.lock()) package->DropUnused();
    });
}

std::shared_ptr<UnloadAssetsOperation> Package::UnloadAllAssetsAsync() {
    std::weak_ptr<Package> self = weak_from_this();
    return Run<UnloadAssetsOperation>([self] {
        if (auto package = self.lock()) package->DropAll();
    });
}

void Package::DropUnused() {
    // Providers go first because they are what holds the bundles. When two unused assets share a
    // bundle, destroying both lets its count fall to 0 before the second step looks, so one call
    // drops all three.
    std::erase_if(_providers, [](auto& entry) {
        if (entry.second->RefCount() > 0) return false;
        entry.second->Destroy();
        return true;
    });
    // Erasing gives up the map's reference. The bundle closes when the last owner of the loader
    // lets go.
    std::erase_if(_bundles, [](auto& entry) { return entry.second->RefCount() <= 0; });
}

// Ignores reference counts, unlike DropUnused. The map is moved to a local first, so code reached
// from Destroy can look in or change `_providers` without upsetting the walk.
void Package::DropAll() {
    auto providers = std::move(_providers);
    // A moved-from map is valid but not guaranteed to be empty.
    _providers.clear();
    for (auto& [key, provider] : providers) provider->Destroy();
    _bundles.clear();
}

std::size_t Package::LoadedBundleCount() const {
    // The map can also hold loaders whose bundle has not been opened yet, so its size would count
    // too many.
    return static_cast<std::size_t>(
        std::count_if(_bundles.begin(), _bundles.end(), [](const auto& entry) { return entry.second->IsLoaded(); }));
}

bool Package::CheckLocationValid(const std::string& location) const {
    return _manifest && !location.empty() && _manifest->FindAsset(location);
}

// Failures are reported in Error instead of thrown, and the package name is filled in even then.
// Failed loads use this to describe their location.
AssetInfo Package::GetAssetInfo(const std::string& location) const {
    AssetInfo info;
    info.PackageName = _name;
    if (!_manifest) {
        info.Error = "Package '" + _name + "' has no active manifest.";
    } else if (const ManifestAsset* asset = _manifest->FindAsset(location)) {
        info = MakeInfo(_name, *asset);
    } else {
        info.Error = "The location is invalid : " + location;
    }
    return info;
}

std::vector<AssetInfo> Package::GetAssetInfos(const std::string& tag) const {
    return GetAssetInfos(std::vector<std::string>{tag});
}

std::vector<AssetInfo> Package::GetAssetInfos(const std::vector<std::string>& tags) const {
    std::vector<AssetInfo> infos;
    if (!_manifest) return infos;
    for (const auto& asset : _manifest->Assets) {
        // An asset is listed once however many of the tags it carries, in manifest order. An empty
        // tag list matches nothing.
        if (std::any_of(tags.begin(), tags.end(), [&](const auto& tag) { return asset.HasTag(tag); }))
            infos.push_back(MakeInfo(_name, asset));
    }
    return infos;
}

std::shared_ptr<FileSystem> Package::OwnerOf(const ManifestBundle& bundle) const {
    // List order decides between several claimants: in the host play mode a bundle that the
    // built-in folder claims is not looked for in the cache, nor downloaded.
    for (const auto& system : _fileSystems) {
        if (system->Belongs(bundle)) return system;
    }
    return nullptr;
}

std::shared_ptr<ResourceDownloaderOperation> Package::CreateResourceDownloader(const std::string& tag,
                                                                               int downloadingMaxNumber,
                                                                               int failedTryAgain) {
    return CreateResourceDownloader(std::vector<std::string>{tag}, downloadingMaxNumber, failedTryAgain);
}

std::shared_ptr<ResourceDownloaderOperation> Package::CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                               int downloadingMaxNumber,
                                                                               int failedTryAgain) {
    return CreateDownloader(
        [&](const ManifestBundle& bundle) {
            // One matching tag is enough. An empty tag list selects no bundle, whereas the
            // overload without tags selects them all.
            return std::any_of(tags.begin(), tags.end(), [&](const auto& tag) { return bundle.HasTag(tag); });
        },
        downloadingMaxNumber, failedTryAgain);
}

std::shared_ptr<ResourceDownloaderOperation> Package::CreateResourceDownloader(int downloadingMaxNumber,
                                                                               int failedTryAgain) {
    return CreateDownloader([](const ManifestBundle&) { return true; }, downloadingMaxNumber, failedTryAgain);
}

std::shared_ptr<ResourceDownloaderOperation> Package::CreateDownloader(
    const std::function<bool(const ManifestBundle&)>& wanted, int downloadingMaxNumber, int failedTryAgain) {
    std::shared_ptr<CacheFileSystem> cache;
    // Holds copies of the bundle entries, so the downloader's list stays intact when a later
    // update replaces the manifest.
    std::vector<ManifestBundle> files;
    std::string refusal;
    // Problems are passed to the downloader as text instead of thrown, so the caller gets an
    // operation in every case.
    if (!PackageValid()) {
        refusal =
            "Package '" + _name + "' is not ready to download: " +
            (_initializeStatus != OperationStatus::Succeeded ? "it is not set up." : "it has no active manifest.");
    } else {
        std::set<std::filesystem::path> listed;
        for (const auto& bundle : _manifest->Bundles) {
            if (!wanted(bundle)) continue;
            // Bundles of the built-in folder, and those of the web play mode (fetched when loaded), stay out.
            auto owner = std::dynamic_pointer_cast<CacheFileSystem>(OwnerOf(bundle));
            if (!owner || !owner->NeedDownload(bundle)) continue;
            cache = owner;
            // Two bundle entries can lead to the same cache path. The second insert then reports
            // false and the file is listed once, which keeps two downloads from writing to one
            // place.
            if (listed.insert(owner->BundlePath(bundle)).second) files.push_back(bundle);
        }
        // `cache` is set once at least one file is missing, so a package without a host is not
        // refused while it has nothing to fetch.
        if (cache && !cache->Remote())
            refusal = "Package '" + _name + "' has no content host to download from (no remote services).";
    }
    return std::make_shared<ResourceDownloaderOperation>(_name, std::move(cache), std::move(files),
                                                         downloadingMaxNumber, failedTryAgain, std::move(refusal));
}

bool Package::IsNeedDownloadFromRemote(const std::string& location) const {
    return IsNeedDownloadFromRemote(GetAssetInfo(location));
}

bool Package::IsNeedDownloadFromRemote(const AssetInfo& assetInfo) const {
    // False also covers an invalid info, a missing manifest and an unknown bundle, so it does not
    // prove that the asset is on the device.
    if (assetInfo.IsInvalid() || !_manifest) return false;
    // Looked up by name in the current manifest, so an info kept from before an update is answered
    // for the bundle as it is now.
    const ManifestBundle* bundle = _manifest->FindBundle(assetInfo.BundleName);
    if (!bundle) return false;
    auto owner = OwnerOf(*bundle);
    return owner && owner->NeedDownload(*bundle);
}

// Finds or creates the shared provider of one asset. Returns null with `error` filled in when the
// package is not ready, the location is unknown or no file system claims the bundle. With `async`
// false it waits for the provider before returning.
std::shared_ptr<AssetProvider> Package::Provide(const std::string& location, const Type& type, const std::string& kind,
                                                bool async, unsigned priority, std::string& error) {
    if (!PackageValid()) {
        error = "Package '" + _name + "' is not ready: " +
                (_initializeStatus != OperationStatus::Succeeded ? "it is not set up." : "it has no active manifest.");
        return nullptr;
    }
    const ManifestAsset* asset = _manifest->FindAsset(location);
    if (!asset) {
        error = "The location is invalid : " + location;
        return nullptr;
    }
    // Built from the asset's path, not from the location given, so loading by address and by path
    // shares one provider. Kind and type are part of it: an "asset" and a "sub" load of the same
    // path get separate providers.
    const std::string key = kind + "|" + asset->Path + "|" + type.FullName();
    // A destroyed or failed provider is not handed out again. The load goes on to make a new one,
    // which takes over the key, so a failed load can be retried by asking again.
    if (auto it = _providers.find(key);
        it != _providers.end() && !it->second->IsDestroyed() && it->second->Status() != OperationStatus::Failed) {
        // A synchronous request may join a load begun asynchronously, and must then finish it
        // here. The priority of the earlier load stays as it was.
        if (!async) it->second->WaitForAsyncComplete();
        return it->second;
    }
    const ManifestBundle& bundleInfo = *_manifest->FindBundle(asset->Bundle);
    auto& loader = _bundles[bundleInfo.Name];
    // After a manifest update the same name can stand for other content. The hash tells them
    // apart: the new loader takes the map slot, while owners of the old one keep it through their
    // own shared pointers.
    if (!loader || loader->Info().Sha256 != bundleInfo.Sha256) {
        auto owner = OwnerOf(bundleInfo);
        if (!owner) {
            // The lookup with [] may have inserted an empty slot. Left there, it would be a null
            // pointer that DropUnused and LoadedBundleCount dereference. `loader` is a reference
            // into that slot and must not be used after this.
            _bundles.erase(bundleInfo.Name);
            error = "No file system of package '" + _name + "' serves bundle '" + bundleInfo.Name + "'.";
            return nullptr;
        }
        loader = std::make_shared<BundleLoader>(bundleInfo, owner);
    }
    auto provider = std::make_shared<AssetProvider>(MakeInfo(_name, *asset), *asset, loader, type, async);
    provider->SetPriority(priority);
    std::weak_ptr<Package> self = weak_from_this();
    provider->OnUnused = [self, key](AssetProvider& unused) {
        auto package = self.lock();
        // Without automatic unloading the entries stay in the maps, ready for reuse, until one of
        // the unload operations drops them.
        if (!package || !package->_autoUnloadBundles) return;
        // A copy, because `unused` may be gone once `keep` leaves its scope, and the name is
        // needed after that.
        const std::string bundle = unused.Info().BundleName;
        // The key may already belong to a newer provider that replaced this one after a failure.
        // Comparing the pointers keeps that one in the map.
        if (auto it = package->_providers.find(key); it != package->_providers.end() && it->second.get() == &unused) {
            auto keep = it->second;  // outlives the erase
            package->_providers.erase(it);
            keep->Destroy();
        }
        // Tested after the provider is destroyed, so its own hold no longer counts. Other assets
        // from the same bundle keep the count above 0 and the bundle open.
        if (auto it = package->_bundles.find(bundle); it != package->_bundles.end() && it->second->RefCount() <= 0)
            package->_bundles.erase(it);
    };
    // Registered before it is started, so a load of the same key made while this one runs finds it
    // instead of creating a second provider.
    _providers[key] = provider;
    OperationSystem::Start(provider);
    if (!async) provider->WaitForAsyncComplete();
    return provider;
}

// Turns a provider into the handle type the caller wants. The extra values, such as a scene's mode
// and suspend flag, go to the handle's constructor on success and failure alike.
template <class Handle, class... Extra>
std::shared_ptr<Handle> Package::MakeHandle(const std::string& location, const Type& type, const char* kind, bool async,
                                            unsigned priority, Extra... extra) {
    std::string error;
    auto provider = Provide(location, type, kind, async, priority, error);
    if (!provider) {
        BundleSystem::LogError(error);
        // A failed load still gives a handle, one that carries the error, so callers check the
        // handle and not for null.
        return std::make_shared<Handle>(GetAssetInfo(location), error, extra...);
    }
    auto handle = std::make_shared<Handle>(provider, extra...);
    handle->Attach();
    return handle;
}

std::shared_ptr<AssetHandle> Package::LoadAssetSync(const std::string& location, const Type& type) {
    return MakeHandle<AssetHandle>(location, type, "asset", false, 0);
}
std::shared_ptr<AssetHandle> Package::LoadAssetAsync(const std::string& location, const Type& type, unsigned priority) {
    return MakeHandle<AssetHandle>(location, type, "asset", true, priority);
}
std::shared_ptr<SubAssetsHandle> Package::LoadSubAssetsSync(const std::string& location, const Type& type) {
    return MakeHandle<SubAssetsHandle>(location, type, "sub", false, 0);
}
std::shared_ptr<SubAssetsHandle> Package::LoadSubAssetsAsync(const std::string& location, const Type& type,
                                                             unsigned priority) {
    return MakeHandle<SubAssetsHandle>(location, type, "sub", true, priority);
}
std::shared_ptr<SceneHandle> Package::LoadSceneSync(const std::string& location, LoadSceneMode mode) {
    return TrackScene(MakeHandle<SceneHandle>(location, TypeOf<SceneAsset>(), "scene", false, 0, mode, false));
}
std::shared_ptr<SceneHandle> Package::LoadSceneAsync(const std::string& location, LoadSceneMode mode, bool suspendLoad,
                                                     unsigned priority) {
    return TrackScene(
        MakeHandle<SceneHandle>(location, TypeOf<SceneAsset>(), "scene", true, priority, mode, suspendLoad));
}

std::shared_ptr<SceneHandle> Package::TrackScene(std::shared_ptr<SceneHandle> handle) {
    // Scenes are held weakly, so this list does not keep them loaded. Expired entries are removed
    // here to stop it growing with each load.
    std::erase_if(_scenes, [](const auto& scene) { return scene.expired(); });
    if (handle->SceneMode() == LoadSceneMode::Single) {
        // A single scene replaces every scene loaded before it once it is in.
        auto previous = std::move(_scenes);
        _scenes.clear();
        // With additive scenes A and B loaded, a single scene C takes both into `previous` and
        // leaves the list holding C alone. When C completes, A and B are disposed, while an
        // additive D begun after C is not in `previous` and stays.
        handle->OnCompleted([previous](AsyncOperation&) {
            for (const auto& scene : previous) {
                if (auto live = scene.lock()) live->Dispose();
            }
        });
    }
    // Added after the list was moved out, so a single scene is not among those it disposes.
    _scenes.push_back(handle);
    return handle;
}

}  // namespace Engine::Bundles
