#include "Engine/Bundles/FileSystems/WebFileSystems.h"

#include "Engine/Core/Exception.h"
#include "Engine/Crypto/Signature.h"

namespace Engine::Bundles {
namespace {

class MemoryBundle : public LoadedBundle {
public:
    explicit MemoryBundle(std::shared_ptr<BundleFile> bundle) : _bundle(std::move(bundle)) {}
    Bytes ReadAsset(const ManifestAsset& asset) override { return _bundle->ReadAsset(asset.Path); }

private:
    std::shared_ptr<BundleFile> _bundle;
};

}  // namespace

WebServerFileSystem::WebServerFileSystem(FileSystemParameters parameters, std::string packageName,
                                         std::filesystem::path root, std::string publicKeyPem)
    : BuiltinFileSystem(std::move(parameters), std::move(packageName), std::move(root), std::move(publicKeyPem),
                        true) {}

std::unique_ptr<LoadedBundle> WebServerFileSystem::LoadBundle(const ManifestBundle& bundle, bool) {
    Bytes data = ReadFileBytes(_root / bundle.FileName);
    if (data.size() != bundle.Size || Crypto::Sha256Hex(data) != bundle.Sha256)
        throw Exception("Bundle file " + (_root / bundle.FileName).string() +
                        " does not match its size and SHA-256 in the manifest.");
    if (!bundle.Encrypted) return std::make_unique<MemoryBundle>(BundleFile::LoadFromMemory(std::move(data), bundle.Name));
    if (!_parameters.WebDecryptionServices)
        throw Exception("Bundle '" + bundle.Name + "' is enciphered and the package has no web decryption services.");
    auto loaded = _parameters.WebDecryptionServices->LoadAssetBundle({bundle.Name, bundle.Crc, std::move(data)});
    if (!loaded) throw Exception("Bundle '" + bundle.Name + "' could not be deciphered.");
    return std::make_unique<MemoryBundle>(std::move(loaded));
}

void WebRemoteFileSystem::Initialize() {
    CheckParameterNames(_parameters, {});
    if (!_parameters.RemoteServices) throw Exception("The web remote file system needs remote services.");
}

std::unique_ptr<LoadedBundle> WebRemoteFileSystem::LoadBundle(const ManifestBundle& bundle, bool) {
    throw Exception("Bundle '" + bundle.Name + "' must be fetched from " +
                    _parameters.RemoteServices->GetRemoteMainURL(bundle.FileName) +
                    "; downloading is not available yet.");
}

}  // namespace Engine::Bundles
