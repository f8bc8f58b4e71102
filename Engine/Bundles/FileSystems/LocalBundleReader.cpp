/*
 * Opens bundle files from disk and reads signed manifests. Open first passes the file through
 * Verify, then loads it directly or hands its path to the decryption services, and wraps either
 * outcome in the same LoadedBundle. Failures leave as exceptions, while a manifest that is absent
 * is reported as an empty optional.
 */
#include "Engine/Bundles/FileSystems/LocalBundleReader.h"

#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Core/Exception.h"
#include "Engine/Crypto/Signature.h"

namespace Engine::Bundles {
namespace {

class ArchiveBundle : public LoadedBundle {
public:
    explicit ArchiveBundle(DecryptResult result) : _result(std::move(result)) {}
    Bytes ReadAsset(const ManifestAsset& asset) override { return _result.Bundle->ReadAsset(asset.Path); }

private:
    // Keeps the whole result and not just the bundle, so that the stream stored beside it lives as
    // long as the bundle may read from it.
    DecryptResult _result;
};

}  // namespace

void CheckParameterNames(const FileSystemParameters& parameters,
                         const std::map<std::string, std::size_t>& knownNamesWithTypeIndex) {
    for (const auto& [name, value] : parameters.Parameters) {
        auto it = knownNamesWithTypeIndex.find(name);
        if (it == knownNamesWithTypeIndex.end()) throw Exception("Unknown file system parameter '" + name + "'.");
        // The index is the position of the held type in the variant: bool 0, int 1, string 2. An
        // option registered with 0 but set to the int 1 has index 1 and is refused.
        if (it->second != value.index()) throw Exception("File system parameter '" + name + "' has the wrong type.");
    }
}

void LocalBundleReader::Verify(const std::filesystem::path& file, const ManifestBundle& bundle) {
    const std::string key = file.string() + "|" + bundle.Sha256;
    // Only files that passed are in the set, so a failed one is checked again on the next call.
    // The hash is part of the key, so the same path listed with another hash is checked afresh.
    if (_verified.count(key)) return;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) throw Exception("Bundle file not found: " + file.string());
    if (size != bundle.Size)
        throw Exception("Bundle file " + file.string() + " has " + std::to_string(size) +
                        " bytes; the manifest lists " + std::to_string(bundle.Size) + ".");
    if (Crypto::Sha256Hex(ReadFileBytes(file)) != bundle.Sha256)
        throw Exception("Bundle file " + file.string() + " does not match its SHA-256 in the manifest.");
    _verified.insert(key);
}

std::unique_ptr<LoadedBundle> LocalBundleReader::Open(const std::filesystem::path& file, const ManifestBundle& bundle,
                                                      bool async) {
    Verify(file, bundle);
    if (!bundle.Encrypted) {
        auto stream = std::make_shared<FileReadStream>(file);
        return std::make_unique<ArchiveBundle>(DecryptResult{BundleFile::Load(stream, bundle.Name), stream});
    }
    if (!_decryption)
        throw Exception("Bundle '" + bundle.Name + "' is enciphered and the package has no decryption services.");
    const DecryptFileInfo info{bundle.Name, file.string(), bundle.Crc};
    DecryptResult result;
    try {
        result = async ? _decryption->LoadAssetBundleAsync(info) : _decryption->LoadAssetBundle(info);
        if (!result.Bundle) throw Exception("Bundle '" + bundle.Name + "' could not be deciphered.");
    } catch (const std::exception& first) {
        result = _decryption->LoadAssetBundleFallback(info);
        if (!result.Bundle) throw Exception(first.what());
    }
    return std::make_unique<ArchiveBundle>(std::move(result));
}

std::optional<PackageManifest> LoadSignedManifest(const std::filesystem::path& folder, const std::string& packageName,
                                                  const std::string& version, const std::string& publicKeyPem) {
    // The version becomes part of two file names, so it is checked before a path is built from it.
    if (!PackageFiles::IsValidName(version)) throw Exception("Unsafe package version: '" + version + "'.");
    const auto manifestFile = folder / PackageFiles::ManifestFileName(packageName, version);
    if (!std::filesystem::exists(manifestFile)) return std::nullopt;
    const auto signatureFile = folder / PackageFiles::SignatureFileName(packageName, version);
    if (!std::filesystem::exists(signatureFile))
        throw Exception("The manifest " + manifestFile.string() + " has no signature file.");
    const Bytes manifest = ReadFileBytes(manifestFile);
    const Bytes signature = ReadFileBytes(signatureFile);
    return PackageManifest::FromSigned(manifest, std::string(signature.begin(), signature.end()), publicKeyPem,
                                       packageName, version);
}

}  // namespace Engine::Bundles
