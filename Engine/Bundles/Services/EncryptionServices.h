#pragma once
// How the packer enciphers bundles. An implementation registers with the
// engine's type registry (ENGINE_REGISTER_CLASS(MyEncryption,
// Engine::Bundles::IEncryptionServices)) so that a package description can
// name it by its full type name; the matching decryption services read it on
// the device.
//
// Called on the packer's thread, one bundle at a time.
#include <string>

#include "Engine/Bundles/ReadStream.h"

namespace Engine::Bundles {

struct EncryptFileInfo {
    std::string BundleName;
    std::string FileLoadPath;  // the plain bundle the packer just wrote
};

struct EncryptResult {
    bool Encrypted = false;  // false stores the plain bundle
    Bytes EncryptedData;
};

class IEncryptionServices {
public:
    virtual ~IEncryptionServices() = default;
    virtual EncryptResult Encrypt(const EncryptFileInfo& fileInfo) = 0;
};

}  // namespace Engine::Bundles
