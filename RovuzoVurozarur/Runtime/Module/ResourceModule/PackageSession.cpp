// PackageSession: package set-up by play mode, the legacy-cache migration,
// the decryption services, and authenticated bundle downloads.
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/PackageSession.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "Engine/App/Application.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Base64.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/FileOffsetServices.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/FileStreamServices.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/RemoteServices.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceLogger.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace RovuzoVurozarur {

using namespace Engine::Bundles;
namespace fs = std::filesystem;

// MigrateLegacyUnpackCache appends the package name to this. The finished key is stored on the
// device, so changing the prefix makes the migration run again there.
const std::string PackageSession::UnpackCacheMigrationKeyPrefix =
    Engine::Ascii::Upper(BundleSystem::ShortName) + "_UNPACK_CACHE_MIGRATED_";

// Prepares the package system and the default package object, but opens no file systems; that is
// left to InitPackage. The default package is not entered in _packageMap here, so a later
// InitPackage for it does the full set-up.
void PackageSession::Initialize() {
    BundleSystem::Initialize(std::make_shared<ResourceLogger>());
    // The package caches live in the app's persistent data folder unless the
    // platform placed them elsewhere.
    if (BundleSystem::PersistentRoot().empty() && !Engine::Application::PersistentDataPath().empty())
        BundleSystem::SetPersistentRoot(Engine::Application::PersistentDataPath());
    // Read once: a later SetMilliseconds changes only the stored value until Initialize runs
    // again.
    BundleSystem::SetOperationSystemMaxTimeSlice(_milliseconds);

    const std::string defaultName(DadodeZOZ::Core::GlobalSetting::DefaultPackageName());
    PackagePtr package = BundleSystem::TryGetPackage(defaultName);
    // A package the system already holds under this name is reused, so calling this again does not
    // create a second one.
    if (!package) {
        package = BundleSystem::CreatePackage(defaultName);
        BundleSystem::SetDefaultPackage(package);
    }
    _defaultPackage = std::move(package);
}

Engine::Task<PackageSession::InitializationOperationPtr> PackageSession::InitPackage(
    const std::string& customPackageName) {
    // An empty name means the default package, as everywhere in the interface.
    std::string packageName = customPackageName.empty()
                                  ? std::string(DadodeZOZ::Core::GlobalSetting::DefaultPackageName())
                                  : customPackageName;
    // The play mode is copied at the time of the call, so a SetPlayMode during the set-up does not
    // affect it. The name is moved into the routine, which therefore does not depend on the
    // caller's string.
    return InitPackageRoutine(std::move(packageName), _playMode);
}

// Sets a package up at most once at a time. The result is the finished operation, or null when
// there was nothing to start: the package was already set up, or the session ended during the
// wait. Null is therefore not a sign of failure.
Engine::Task<PackageSession::InitializationOperationPtr> PackageSession::InitPackageRoutine(std::string packageName,
                                                                                            PlayMode playMode) {
    // An entry means that an earlier call has taken this package on. Its set-up is waited for
    // frame by frame, and its outcome decides whether to try again.
    if (auto found = _packageMap.find(packageName); found != _packageMap.end()) {
        // The token and the package are copied into locals before the wait, because the session,
        // and the map entry with it, may be gone afterwards. The loop touches only these.
        const std::weak_ptr<const bool> alive = _alive;
        PackagePtr existing = found->second;
        while (existing->InitializeStatus() == OperationStatus::Processing) co_await Engine::NextFrame();
        // Has to come before the map is used again, since _packageMap belongs to the session.
        if (alive.expired()) co_return nullptr;
        if (existing->InitializeStatus() == OperationStatus::Succeeded) co_return nullptr;
        // The earlier set-up did not succeed, so its entry is dropped and a new attempt follows.
        // Erasing by name rather than through the iterator matters: the map may have changed
        // during the wait and left the iterator invalid.
        _packageMap.erase(packageName);
    }
    PackagePtr package = BundleSystem::TryGetPackage(packageName);
    if (!package) package = BundleSystem::CreatePackage(packageName);
    // Entered before the set-up starts, so that a second call for the same name finds it and waits
    // instead of starting another.
    _packageMap[packageName] = package;
    InitializationOperationPtr operation = StartInitialize(package, packageName, playMode);
    // Nothing after this wait touches the session, only the local operation, so no check of _alive
    // is needed here.
    co_await Engine::AsyncOperationPtr(operation);
    co_return operation;
}

// Builds the file systems that the play mode calls for and starts the set-up without waiting for
// it; InitPackageRoutine waits. Settings such as the encryption type are read here, so they must
// be in place before the set-up starts.
PackageSession::InitializationOperationPtr PackageSession::StartInitialize(const PackagePtr& package,
                                                                           const std::string& packageName,
                                                                           PlayMode playMode) {
    switch (playMode) {
        case PlayMode::EditorSimulateMode: {
            EditorSimulateModeParameters parameters;
            // Without a folder from SetEditorPackageSource the path passed on is empty.
            auto source = _editorPackageSources.find(packageName);
            parameters.EditorFileSystemParameters = FileSystemParameters::CreateDefaultEditorFileSystemParameters(
                source == _editorPackageSources.end() ? fs::path() : source->second);
            parameters.AutoUnloadBundleWhenUnused = _autoUnloadBundleWhenUnused;
            return package->InitializeAsync(parameters);
        }
        case PlayMode::OfflinePlayMode: {
            OfflinePlayModeParameters parameters;
            // Offline play uses the built-in files alone, with no cache and no remote host. The
            // decryption services are null when the encryption type is None.
            parameters.BuildinFileSystemParameters =
                FileSystemParameters::CreateDefaultBuildinFileSystemParameters(CreateDecryptionServices());
            parameters.AutoUnloadBundleWhenUnused = _autoUnloadBundleWhenUnused;
            return package->InitializeAsync(parameters);
        }
        case PlayMode::HostPlayMode: {
            // One object serves both the cache and the built-in file system below.
            auto decryption = CreateDecryptionServices();
            // Done before InitializeAsync, so the old folders are dealt with before the package
            // starts to use its cache folder. A migration that could not finish does not stop the
            // set-up.
            MigrateLegacyUnpackCache(packageName);
            // Both hosts read now: a later change of the content version does
            // not move a package already set up.
            const std::string defaultHostServer = DadodeZOZ::Core::GlobalSetting::GetHostResUrl();
            const std::string fallbackHostServer = DadodeZOZ::Core::GlobalSetting::GetHostResUrl();
            auto remote = std::make_shared<RemoteServices>(defaultHostServer, fallbackHostServer);
            HostPlayModeParameters parameters;
            parameters.CacheFileSystemParameters =
                FileSystemParameters::CreateDefaultCacheFileSystemParameters(remote, decryption);
            parameters.CacheFileSystemParameters.AddParameter(FileSystemParametersDefine::INSTALL_CLEAR_MODE,
                                                              static_cast<int>(InstallClearMode::ClearAllCacheFiles));
            parameters.CacheFileSystemParameters.AddParameter(FileSystemParametersDefine::APPEND_FILE_EXTENSION, true);
            parameters.BuildinFileSystemParameters =
                FileSystemParameters::CreateDefaultBuildinFileSystemParameters(decryption);
            parameters.BuildinFileSystemParameters.AddParameter(
                FileSystemParametersDefine::COPY_BUILDIN_PACKAGE_MANIFEST, true);
            parameters.BuildinFileSystemParameters.AddParameter(FileSystemParametersDefine::APPEND_FILE_EXTENSION,
                                                                true);
            return package->InitializeAsync(parameters);
        }
        case PlayMode::WebPlayMode: {
            // The web file systems take a decryption interface of their own, so the services of
            // the other modes do not fit here.
            auto decryption = CreateWebDecryptionServices();
            const std::string defaultHostServer = DadodeZOZ::Core::GlobalSetting::GetHostResUrl();
            const std::string fallbackHostServer = DadodeZOZ::Core::GlobalSetting::GetHostResUrl();
            auto remote = std::make_shared<RemoteServices>(defaultHostServer, fallbackHostServer);
            WebPlayModeParameters parameters;
            // The remote file system is added only when loading from the remote host is chosen;
            // the web server's one is set in either case. Otherwise the remote parameters keep
            // their default state.
            if (_loadResWayWebGL == ::RovuzoVurozarur::LoadResWayWebGL::Remote)
                parameters.WebRemoteFileSystemParameters =
                    FileSystemParameters::CreateDefaultWebRemoteFileSystemParameters(remote, decryption);
            parameters.WebServerFileSystemParameters =
                FileSystemParameters::CreateDefaultWebServerFileSystemParameters(decryption);
            parameters.AutoUnloadBundleWhenUnused = _autoUnloadBundleWhenUnused;
            return package->InitializeAsync(parameters);
        }
        // Leaves the switch for the exception below, which reaches whoever awaits InitPackage.
        case PlayMode::CustomPlayMode: break;
    }
    throw FrameworkException("Play mode CustomPlayMode has no package set-up of its own.");
}

// Empty names and repeats are dropped first, so the results follow the remaining names and not the
// input: {"A", "", "A", "B"} gives at most two entries, for A and then B. An entry is null where
// the package was already set up.
Engine::Task<std::vector<PackageSession::InitializationOperationPtr>> PackageSession::InitPackages(
    const std::vector<std::string>& customPackageNames) {
    std::vector<std::string> names;
    std::set<std::string> visited;
    for (const auto& name : customPackageNames)
        if (!name.empty() && visited.insert(name).second) names.push_back(name);
    // Takes its data as parameters and captures nothing, because the lambda object is destroyed
    // before the coroutine finishes.
    return [](PackageSession* session, std::weak_ptr<const bool> alive,
              std::vector<std::string> names) -> Engine::Task<std::vector<InitializationOperationPtr>> {
        std::vector<InitializationOperationPtr> results;
        for (const auto& name : names) {
            // Stops without touching the session once it has ended; the list then holds only the
            // results gathered so far.
            if (alive.expired()) break;
            // Packages are set up one at a time. InitPackage reads the play mode on each call, so
            // a change between two packages applies to the later ones.
            results.push_back(co_await session->InitPackage(name));
        }
        co_return results;
    }(this, _alive, std::move(names));
}

// Has to be called before the package's set-up, which reads the folder once. A second call for the
// same name replaces the folder.
void PackageSession::SetEditorPackageSource(const std::string& packageName, std::filesystem::path sourceFolder) {
    _editorPackageSources[packageName] = std::move(sourceFolder);
}

// Makes a new object on each call, from the encryption type at that moment; changing the type
// later does not alter a package already set up.
std::shared_ptr<IDecryptionServices> PackageSession::CreateDecryptionServices() const {
    switch (_encryptionType) {
        case EncryptionType::FileStream: return std::make_shared<FileStreamDecryption>();
        case EncryptionType::FileOffSet: return std::make_shared<FileOffsetDecryption>();
        case EncryptionType::None: break;
    }
    return nullptr;
}

// Must cover the same encryption types as CreateDecryptionServices, or a package readable in one
// play mode would not be in another.
std::shared_ptr<IWebDecryptionServices> PackageSession::CreateWebDecryptionServices() const {
    switch (_encryptionType) {
        case EncryptionType::FileStream: return std::make_shared<FileStreamWebDecryption>();
        case EncryptionType::FileOffSet: return std::make_shared<FileOffsetWebDecryption>();
        case EncryptionType::None: break;
    }
    return nullptr;
}

// The name check is strict on purpose: ".." is refused anywhere, so even "a..b" is left alone, and
// "." would stand for the shared cache folder itself. An empty name is not replaced by the default
// here; InitPackage has done that before.
void PackageSession::MigrateLegacyUnpackCache(const std::string& packageName) {
    // The name becomes a path segment: one that could leave the cache folder
    // is never used to delete anything.
    if (packageName.empty() || packageName == "." || packageName.find("..") != std::string::npos ||
        packageName.find('/') != std::string::npos || packageName.find('\\') != std::string::npos)
        return;
    const std::string key = UnpackCacheMigrationKeyPrefix + packageName;
    // Already migrated on this device, so the folders are not looked at again.
    if (Utility::Prefs::GetInt(key, 0) == 1) return;
    const fs::path cacheFolder = BundleSystem::PersistentRoot() / BundleSystem::DefaultCacheFolderName / packageName;
    bool allRemoved = true;
    // The delete call stands to the left of &&, so it runs for each folder even after one has
    // failed. The other way round, the first failure would skip the rest.
    for (const char* folder : {"UnpackBundleFiles", "UnpackTempFiles", "UnpackManifestFiles"})
        allRemoved = DeleteDirectoryIfExists((cacheFolder / folder).string()) && allRemoved;
    // With the flag left unset, the next host-mode set-up tries again; folders already gone then
    // count as removed.
    if (!allRemoved) return;
    Utility::Prefs::SetInt(key, 1, true);
    Utility::Prefs::Save();
}

// Reports failure through the return value instead of throwing, so a locked folder can not break
// off a package's set-up.
bool PackageSession::DeleteDirectoryIfExists(const std::string& directoryPath) {
    std::error_code error;
    // Looks at the path itself without following a symbolic link. A link whose target is missing
    // thus still counts as present, and remove_all deletes the link, not what it points to.
    const fs::file_status status = fs::symlink_status(directoryPath, error);
    // A folder whose status can not be read may still be there: not deleted.
    if (!fs::status_known(status)) return false;
    // An absent folder is a known status and counts as success. It returns before error is read,
    // since the lookup may have set it.
    if (!fs::exists(status)) return true;
    // Can stop half-way and leave some files behind; the result is then false. On success it
    // clears error.
    fs::remove_all(directoryPath, error);
    return !error;
}

// The factory belongs to the package system and not to this session, so one that refers to the
// session must be replaced before the session is destroyed. CustomWebRequester has no effect until
// it is installed here.
void PackageSession::SetDownloadRequestFactory(DownloadRequestFactory factory) {
    BundleSystem::SetDownloadRequestFactory(std::move(factory));
}

namespace {

// https, or plain http to this machine: the only ways the credentials may travel.
bool MayCarryCredentials(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) { return Engine::Ascii::StartsWithIgnoringCase(url, prefix); };
    if (startsWith("https://")) return true;
    if (!startsWith("http://")) return false;
    const std::size_t hostStart = 7;
    std::size_t hostEnd = url.find_first_of(":/?#", hostStart);
    std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // An IPv6 host contains colons, where the search above stops: "[::1]:80" would yield just "[".
    // It is therefore taken again up to and including the closing bracket.
    if (url.compare(hostStart, 1, "[") == 0) host = url.substr(hostStart, url.find(']', hostStart) + 1 - hostStart);
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

DownloadRequest PackageSession::CustomWebRequester(const std::string& url) const {
    // Checked before the request is built, so a refused URL never gets as far as a request with
    // the header.
    if (!MayCarryCredentials(url))
        throw FrameworkException(
            "The content host's credentials go only over https or to this machine; "
            "refusing to send them to another address.");
    DownloadRequest request;
    request.Url = url;
    request.Method = "GET";
    // The credentials are read for each request, so a change applies from the next one. Before
    // SetContentHostCredentials has been called the header is still set, encoding just ":" as
    // "Og==".
    request.SetRequestHeader("AUTHORIZATION", GetAuthorization(_contentHostUserName, _contentHostPassword));
    return request;
}

// For user "a" and password "b" the text "a:b" becomes "Basic YTpi". The first colon ends the user
// name on the receiving side, so a user name must not contain one.
std::string PackageSession::GetAuthorization(const std::string& userName, const std::string& password) {
    // UTF-8 to ISO-8859-1: a code point above U+00FF, or a byte that is not
    // part of a well-formed character, becomes '?'.
    const std::string text = userName + ":" + password;
    std::string latin1;
    // Each code point gives exactly one byte: U+00E9, two bytes in UTF-8, becomes the single byte
    // E9.
    for (char32_t c : Engine::Utf8::CodePoints(text)) latin1.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return "Basic " + Engine::Base64::Encode(latin1);
}

// Replaces both values together; requests already built keep the header they were given.
void PackageSession::SetContentHostCredentials(std::string userName, std::string password) {
    _contentHostUserName = std::move(userName);
    _contentHostPassword = std::move(password);
}

}  // namespace RovuzoVurozarur
