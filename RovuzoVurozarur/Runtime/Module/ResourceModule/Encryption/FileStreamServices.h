#pragma once
// The services of the FileStream scheme (every byte XOR BundleStream::KEY):
// the device's decryption, the web play mode's reader and the content
// build's encryption. The device deciphers while the engine streams the
// bundle through a BundleStream (a 1024-byte read buffer, no copy of the
// file); the web reader deciphers a copy of the fetched data. Both play
// modes read what FileStreamEncryption writes.
//
// The packer finds the encryption by its registered type name
// ("RovuzoVurozarur.FileStreamEncryption"). Every service is stateless.
//
// Called by the package system on the main thread, by the packer on its own.
#include <cstddef>
#include <memory>
#include <string>

#include "Engine/Bundles/Services/DecryptionServices.h"
#include "Engine/Bundles/Services/EncryptionServices.h"
#include "Engine/Bundles/Services/WebDecryptionServices.h"

namespace RovuzoVurozarur {

class FileStreamDecryption final : public Engine::Bundles::IDecryptionServices {
public:
    // The bundle over a BundleStream, with no CRC check.
    Engine::Bundles::DecryptResult LoadAssetBundle(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    Engine::Bundles::DecryptResult LoadAssetBundleAsync(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    // No fallback: an empty result.
    Engine::Bundles::DecryptResult LoadAssetBundleFallback(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    Engine::Bundles::Bytes ReadFileData(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    std::string ReadFileText(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    std::size_t ManagedReadBufferSize() const override { return 1024; }
};

class FileStreamWebDecryption final : public Engine::Bundles::IWebDecryptionServices {
public:
    std::shared_ptr<Engine::Bundles::BundleFile> LoadAssetBundle(
        const Engine::Bundles::WebDecryptFileInfo& fileInfo) override;
};

class FileStreamEncryption final : public Engine::Bundles::IEncryptionServices {
public:
    Engine::Bundles::EncryptResult Encrypt(const Engine::Bundles::EncryptFileInfo& fileInfo) override;
};

}  // namespace RovuzoVurozarur
