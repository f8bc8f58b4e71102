#pragma once
// Opening bundle files that lie on the device (built-in folder, cache): the
// file is checked once per session against the manifest's size and SHA-256,
// then read directly, or through the decryption services when the manifest
// marks it enciphered.
//
// Main thread only: it runs inside the file systems' loads.
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Engine/Bundles/FileSystems/FileSystem.h"
#include "Engine/Bundles/Services/DecryptionServices.h"

namespace Engine::Bundles {

class LocalBundleReader {
public:
    explicit LocalBundleReader(std::shared_ptr<IDecryptionServices> decryption) : _decryption(std::move(decryption)) {}

    // Throws Engine::Exception naming the file when it is absent or altered.
    void Verify(const std::filesystem::path& file, const ManifestBundle& bundle);
    std::unique_ptr<LoadedBundle> Open(const std::filesystem::path& file, const ManifestBundle& bundle, bool async);
    void Forget(const std::filesystem::path& file) { _verified.erase(file.string()); }

private:
    std::shared_ptr<IDecryptionServices> _decryption;
    std::set<std::string> _verified;  // "path|sha256" of files that matched
};

// Reads a signed manifest from a package folder; nothing when the folder has
// no manifest of that version.
std::optional<PackageManifest> LoadSignedManifest(const std::filesystem::path& folder, const std::string& packageName,
                                                  const std::string& version, const std::string& publicKeyPem);

}  // namespace Engine::Bundles
