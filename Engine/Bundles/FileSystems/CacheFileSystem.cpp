/*
 * Manages a package's writable cache: signed manifests in one folder, bundles named by their hash
 * in another, and a marker with the app version that last used it. Initialize prepares the folders
 * and sets the extension option that BundlePath depends on, so it comes before the other calls.
 * ClearCache coordinates with downloads through CacheLock across processes and FileClaims within
 * this one.
 */
#include "Engine/Bundles/FileSystems/CacheFileSystem.h"

#include <fstream>
#include <set>

#include "Engine/Bundles/Download/CacheLock.h"
#include "Engine/Bundles/Download/FileClaims.h"
#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"

namespace Engine::Bundles {
namespace {

void WriteAtomically(const std::filesystem::path& path, const Bytes& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const std::error_code error = File::WriteFileAtomically(path, text, File::Durability::PowerLoss))
        throw Exception("Cannot write " + path.string() + ": " + error.message());
}

}  // namespace

CacheFileSystem::CacheFileSystem(FileSystemParameters parameters, std::string packageName, std::filesystem::path root,
                                 std::string publicKeyPem, std::string appVersion)
    : _parameters(std::move(parameters)),
      _packageName(std::move(packageName)),
      _root(std::move(root)),
      _publicKey(std::move(publicKeyPem)),
      _appVersion(std::move(appVersion)),
      _reader(_parameters.DecryptionServices) {}

void CacheFileSystem::Initialize() {
    CheckParameterNames(_parameters, {{FileSystemParametersDefine::INSTALL_CLEAR_MODE, 1},
                                      {FileSystemParametersDefine::APPEND_FILE_EXTENSION, 0}});
    int installClear = 0;
    if (auto it = _parameters.Parameters.find(FileSystemParametersDefine::INSTALL_CLEAR_MODE);
        it != _parameters.Parameters.end())
        installClear = std::get<int>(it->second);
    if (auto it = _parameters.Parameters.find(FileSystemParametersDefine::APPEND_FILE_EXTENSION);
        it != _parameters.Parameters.end())
        _appendExtension = std::get<bool>(it->second);
    // Refused before anything on disk is touched.
    if (installClear != static_cast<int>(InstallClearMode::None) &&
        installClear != static_cast<int>(InstallClearMode::ClearAllCacheFiles))
        throw Exception("Unknown install clear mode " + std::to_string(installClear) + ".");

    const auto marker = _root / "AppVersion";
    // Without a marker there is no earlier version to compare, so nothing is cleared. With "1.0"
    // stored and "1.1" running, both folders go.
    if (installClear == static_cast<int>(InstallClearMode::ClearAllCacheFiles) && std::filesystem::exists(marker)) {
        const Bytes stored = ReadFileBytes(marker);
        if (std::string(stored.begin(), stored.end()) != _appVersion) {
            std::filesystem::remove_all(_root / "Manifests");
            std::filesystem::remove_all(_root / "Bundles");
        }
    }
    std::filesystem::create_directories(_root / "Manifests");
    std::filesystem::create_directories(_root / "Bundles");
    // Written after the clearing, so a run that stops halfway finds the old version next time and
    // clears again. It is written in every mode, which gives a later change of mode a version to
    // compare.
    WriteAtomically(marker, Bytes(_appVersion.begin(), _appVersion.end()));
}

std::optional<PackageManifest> CacheFileSystem::LoadLocalManifest(const std::string& version) {
    return LoadSignedManifest(_root / "Manifests", _packageName, version, _publicKey);
}

void CacheFileSystem::StoreManifest(const std::string& version, const Bytes& manifest, const Bytes& signature) {
    const auto folder = _root / "Manifests";
    // The signature goes first: for a version not yet stored, a stop between the two writes leaves
    // a lone signature, not a manifest without one. DropManifest removes them in the opposite
    // order for the same result.
    WriteAtomically(folder / PackageFiles::SignatureFileName(_packageName, version), signature);
    WriteAtomically(folder / PackageFiles::ManifestFileName(_packageName, version), manifest);
}

void CacheFileSystem::DropManifest(const std::string& version) {
    std::error_code ignored;
    std::filesystem::remove(_root / "Manifests" / PackageFiles::ManifestFileName(_packageName, version), ignored);
    std::filesystem::remove(_root / "Manifests" / PackageFiles::SignatureFileName(_packageName, version), ignored);
}

std::filesystem::path CacheFileSystem::TempPath(const ManifestBundle& bundle) const {
    // The extension option has no part in this name, so a partial download is still found after
    // the option changes.
    return _root / "Bundles" / (bundle.Sha256 + ".tmp");
}

std::filesystem::path CacheFileSystem::BundlePath(const ManifestBundle& bundle) const {
    std::string name = bundle.Sha256;
    // For hash "ab12" and file name "ui.bundle" this gives "ab12.bundle" with the option and
    // "ab12" without it.
    if (_appendExtension) name += std::filesystem::path(bundle.FileName).extension().string();
    return _root / "Bundles" / name;
}

bool CacheFileSystem::Exists(const ManifestBundle& bundle) const {
    std::error_code error;
    // Compares only the size, which is cheap; the content is verified when LoadBundle runs. A
    // missing file sets error and answers false.
    return std::filesystem::file_size(BundlePath(bundle), error) == bundle.Size && !error;
}

std::unique_ptr<LoadedBundle> CacheFileSystem::LoadBundle(const ManifestBundle& bundle, bool async) {
    const auto path = BundlePath(bundle);
    if (!std::filesystem::exists(path))
        throw Exception("Bundle '" + bundle.Name + "' is not in the cache; it must be downloaded first.");
    try {
        _reader.Verify(path, bundle);
    } catch (const Exception&) {
        std::error_code ignored;
        // With the file gone, Exists answers false and the bundle counts as not downloaded; the
        // caller still gets the exception.
        std::filesystem::remove(path, ignored);  // altered: fetch it again rather than keep it
        throw;
    }
    return _reader.Open(path, bundle, async);
}

void CacheFileSystem::ClearCache(ClearCacheMode mode, const PackageManifest* active) {
    // Held until the function returns, so no other process that takes this lock downloads into the
    // folder during the removal.
    const auto lock = CacheLock::TryAcquire(_root);
    if (!lock) throw Exception("The cache of package '" + _packageName + "' is in use by another process.");
    std::set<std::string> keep;
    // In any other mode, or without an active manifest, the set stays empty and only claimed files
    // survive.
    if (mode == ClearCacheMode::ClearUnusedBundleFiles && active) {
        for (const auto& bundle : active->Bundles) {
            keep.insert(BundlePath(bundle).filename().string());
            keep.insert(TempPath(bundle).filename().string());  // a partial download resumes later
        }
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(_root / "Bundles", error)) {
        const std::string name = entry.path().filename().string();
        // Claims go by hash, the part of the name before the first dot: "ab12.tmp", "ab12.bundle"
        // and "ab12" all give "ab12". This spares running downloads even when the active manifest
        // does not list them.
        if (keep.count(name) || FileClaims::IsClaimed(_root, name.substr(0, name.find('.')))) continue;
        _reader.Forget(entry.path());
        // A failed removal only fills error, and the loop goes on with the next entry.
        std::filesystem::remove_all(entry.path(), error);
    }
}

}  // namespace Engine::Bundles
