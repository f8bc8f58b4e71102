#pragma once
// The services of the FileOffSet scheme (the whole bundle under AES-128-CFB,
// see BundleCipher.h): the device's decryption, the web play mode's reader
// and the content build's encryption, in two forms.
//
// FileOffsetDecryption deciphers a bundle whole into memory before loading
// it, so a loaded bundle occupies its full size in memory; the file and the
// cipher are released before the bundle loads. FileOffsetWebDecryption reads
// another form: a 32-byte header followed by the plain bundle, loaded from
// memory without deciphering. The device build (FileOffsetEncryption) never
// writes that form; FileOffsetWebEncryption is the build variant that does,
// for packages served to the web play mode.
//
// The packer finds the encryption services by their registered type names
// ("RovuzoVurozarur.FileOffsetEncryption",
// "RovuzoVurozarur.FileOffsetWebEncryption"). Every service is stateless and
// reads the key from the SDK configuration at each use.
//
// Called by the package system on the main thread, by the packer on its own.
#include <cstddef>
#include <memory>
#include <string>

#include "Engine/Bundles/Services/DecryptionServices.h"
#include "Engine/Bundles/Services/EncryptionServices.h"
#include "Engine/Bundles/Services/WebDecryptionServices.h"

namespace RovuzoVurozarur {

class FileOffsetDecryption final : public Engine::Bundles::IDecryptionServices {
public:
    // A wrong key length, a damaged file or a wrong key throws the cipher's error.
    Engine::Bundles::DecryptResult LoadAssetBundle(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    // The same; the deciphering itself is synchronous.
    Engine::Bundles::DecryptResult LoadAssetBundleAsync(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    // No fallback: an empty result.
    Engine::Bundles::DecryptResult LoadAssetBundleFallback(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    Engine::Bundles::Bytes ReadFileData(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    std::string ReadFileText(const Engine::Bundles::DecryptFileInfo& fileInfo) override;
    std::size_t ManagedReadBufferSize() const override { return 1024; }
};

class FileOffsetWebDecryption final : public Engine::Bundles::IWebDecryptionServices {
public:
    static constexpr std::size_t HeaderSize = 32;

    // Data shorter than the header throws Engine::Exception.
    std::shared_ptr<Engine::Bundles::BundleFile> LoadAssetBundle(
        const Engine::Bundles::WebDecryptFileInfo& fileInfo) override;
    static std::size_t GetFileOffset() { return HeaderSize; }
};

class FileOffsetEncryption final : public Engine::Bundles::IEncryptionServices {
public:
    Engine::Bundles::EncryptResult Encrypt(const Engine::Bundles::EncryptFileInfo& fileInfo) override;
    // The file's bytes under the scheme's cipher.
    static Engine::Bundles::EncryptResult AesEncrypt(const Engine::Bundles::EncryptFileInfo& fileInfo);
};

// Writes the web reader's form: 32 zero bytes, then the plain bundle.
class FileOffsetWebEncryption final : public Engine::Bundles::IEncryptionServices {
public:
    Engine::Bundles::EncryptResult Encrypt(const Engine::Bundles::EncryptFileInfo& fileInfo) override;
};

}  // namespace RovuzoVurozarur
