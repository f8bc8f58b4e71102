/*
 * Opens bundles from bytes held in memory, taken either from a deployed folder or from the content
 * host. For the host, PrepareBundle is called once per frame until it returns true, which leaves
 * the bytes in _fetched; LoadBundle then takes them out. Both sources end in OpenFetched, which
 * checks the bytes against the manifest before it deciphers or opens them.
 */
#include "Engine/Bundles/FileSystems/WebFileSystems.h"

#include "Engine/Bundles/Remote/HostFetch.h"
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

// Opens a bundle fetched whole, once it matches the manifest.
std::unique_ptr<LoadedBundle> OpenFetched(const ManifestBundle& bundle, Bytes data, const std::string& source,
                                          IWebDecryptionServices* decryption) {
    // This has to run before the moves below, which give the bytes away. The size is compared
    // first, so bytes of the wrong length are never hashed.
    if (data.size() != bundle.Size || Crypto::Sha256Hex(data) != bundle.Sha256)
        throw Exception("Bundle file " + source + " does not match its size and SHA-256 in the manifest.");
    if (!bundle.Encrypted)
        return std::make_unique<MemoryBundle>(BundleFile::LoadFromMemory(std::move(data), bundle.Name));
    if (!decryption)
        throw Exception("Bundle '" + bundle.Name + "' is enciphered and the package has no web decryption services.");
    auto loaded = decryption->LoadAssetBundle({bundle.Name, bundle.Crc, std::move(data)});
    if (!loaded) throw Exception("Bundle '" + bundle.Name + "' could not be deciphered.");
    return std::make_unique<MemoryBundle>(std::move(loaded));
}

}  // namespace

WebServerFileSystem::WebServerFileSystem(FileSystemParameters parameters, std::string packageName,
                                         std::filesystem::path root, std::string publicKeyPem)
    : BuiltinFileSystem(std::move(parameters), std::move(packageName), std::move(root), std::move(publicKeyPem), true) {
}

std::unique_ptr<LoadedBundle> WebServerFileSystem::LoadBundle(const ManifestBundle& bundle, bool) {
    const auto file = _root / bundle.FileName;
    return OpenFetched(bundle, ReadFileBytes(file), file.string(), _parameters.WebDecryptionServices.get());
}

void WebRemoteFileSystem::Initialize() {
    CheckParameterNames(_parameters, {});
    if (!_parameters.RemoteServices) throw Exception("The web remote file system needs remote services.");
}

bool WebRemoteFileSystem::PrepareBundle(const ManifestBundle& bundle) {
    if (_fetched.count(bundle.Name)) return true;
    // The lookup adds an empty slot for a new bundle, and fetch refers to that slot, so the
    // assignment below records the running fetch for the following frames.
    auto& fetch = _fetching[bundle.Name];
    if (!fetch) {
        auto& remote = *_parameters.RemoteServices;
        fetch = std::make_shared<HostFetch>(HostFetch::Target{bundle.FileName, remote.GetRemoteMainURL(bundle.FileName),
                                                              remote.GetRemoteFallbackURL(bundle.FileName),
                                                              FetchTimeoutSeconds, true, bundle.Size});
    }
    if (!fetch->Poll()) return false;
    // Moved to a local first, because erasing the entry leaves the reference fetch dangling while
    // the result is still needed.
    auto done = std::move(fetch);
    _fetching.erase(bundle.Name);  // a later load fetches again after a failure
    if (!done->Succeeded()) throw Exception(done->Error());
    _fetched[bundle.Name] = done->TakeBytes();
    return true;
}

std::unique_ptr<LoadedBundle> WebRemoteFileSystem::LoadBundle(const ManifestBundle& bundle, bool) {
    // Without an earlier PrepareBundle that returned true there are no bytes, and this call does
    // not wait for them.
    auto it = _fetched.find(bundle.Name);
    if (it == _fetched.end())
        throw Exception("Bundle '" + bundle.Name +
                        "' comes from the content host and can only be loaded asynchronously.");
    // Each fetch serves one load: the entry is removed before the check, so bytes that fail it are
    // not kept and the next asynchronous load fetches them again.
    Bytes data = std::move(it->second);
    _fetched.erase(it);
    return OpenFetched(bundle, std::move(data), _parameters.RemoteServices->GetRemoteMainURL(bundle.FileName),
                       _parameters.WebDecryptionServices.get());
}

}  // namespace Engine::Bundles
