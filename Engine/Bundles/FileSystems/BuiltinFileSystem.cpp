/*
 * Serves one read-only package version from a folder. Initialize reads the version file and loads
 * that version's signed manifest; the answers of LoadLocalManifest and Belongs rest on these two
 * members, so it has to run first.
 */
#include "Engine/Bundles/FileSystems/BuiltinFileSystem.h"

#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

BuiltinFileSystem::BuiltinFileSystem(FileSystemParameters parameters, std::string packageName,
                                     std::filesystem::path root, std::string publicKeyPem, bool required)
    : _parameters(std::move(parameters)),
      _packageName(std::move(packageName)),
      _root(std::move(root)),
      _publicKey(std::move(publicKeyPem)),
      _required(required),
      _reader(_parameters.DecryptionServices) {}

void BuiltinFileSystem::Initialize() {
    CheckParameterNames(_parameters, {{FileSystemParametersDefine::COPY_BUILDIN_PACKAGE_MANIFEST, 0},
                                      {FileSystemParametersDefine::APPEND_FILE_EXTENSION, 0}});
    const auto versionFile = _root / PackageFiles::VersionFileName(_packageName);
    if (!std::filesystem::exists(versionFile)) {
        if (_required) throw Exception("The built-in package is missing: " + versionFile.string());
        // An optional package may be absent: version and manifest stay empty, and Belongs then
        // answers false for every bundle.
        return;
    }
    const Bytes text = ReadFileBytes(versionFile);
    // Trailing whitespace, such as the newline an editor adds, must not become part of the
    // manifest's file name.
    const std::string version(Ascii::TrimEnd({reinterpret_cast<const char*>(text.data()), text.size()}));
    _manifest = LoadSignedManifest(_root, _packageName, version, _publicKey);
    if (!_manifest) throw Exception("The built-in package has no manifest for its version '" + version + "'.");
    // Set only once the manifest has loaded, so LocalVersion does not announce a version that has
    // none.
    _version = version;
}

std::optional<PackageManifest> BuiltinFileSystem::LoadLocalManifest(const std::string& version) {
    if (!_version || *_version != version) return std::nullopt;
    return _manifest;
}

bool BuiltinFileSystem::Belongs(const ManifestBundle& bundle) const {
    if (!_manifest) return false;
    const ManifestBundle* own = _manifest->FindBundle(bundle.Name);
    // The name alone is not enough: another version's manifest can list the same name with new
    // content, which this folder cannot serve.
    return own && own->FileName == bundle.FileName && own->Sha256 == bundle.Sha256;
}

std::unique_ptr<LoadedBundle> BuiltinFileSystem::LoadBundle(const ManifestBundle& bundle, bool async) {
    return _reader.Open(_root / bundle.FileName, bundle, async);
}

bool BuiltinFileSystem::CopyManifestToCache() const {
    auto it = _parameters.Parameters.find(FileSystemParametersDefine::COPY_BUILDIN_PACKAGE_MANIFEST);
    // A parameter that was not given counts as false.
    return it != _parameters.Parameters.end() && std::get<bool>(it->second);
}

}  // namespace Engine::Bundles
