#pragma once
// How a device reads enciphered bundles. The app hands one implementation to
// the built-in and cache file systems at package set-up; the package system
// calls it for every bundle its manifest marks as encrypted (plain bundles
// are read directly). Called on the main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Bundles/BundleFile.h"
#include "Engine/Core/Type.h"

namespace Engine::Bundles {

struct DecryptFileInfo {
    std::string BundleName;
    std::string FileLoadPath;       // the local file
    std::uint32_t FileLoadCRC = 0;  // the manifest's CRC-32 of the plain bundle
};

// The loaded bundle and the stream it reads from; the package system keeps
// the stream open while the bundle is loaded and drops it when it unloads.
struct DecryptResult {
    std::shared_ptr<BundleFile> Bundle;
    std::shared_ptr<ReadStream> ManagedStream;
};

class IDecryptionServices {
public:
    virtual ~IDecryptionServices() = default;
    // Throw Engine::Exception when the file cannot be deciphered.
    virtual DecryptResult LoadAssetBundle(const DecryptFileInfo& fileInfo) = 0;
    // The same for an asynchronous load; the package system completes the
    // load on a later frame.
    virtual DecryptResult LoadAssetBundleAsync(const DecryptFileInfo& fileInfo) = 0;
    // A second chance after LoadAssetBundle failed; an empty result gives up.
    virtual DecryptResult LoadAssetBundleFallback(const DecryptFileInfo& fileInfo) = 0;
    // The plain bytes of a file that is not loaded as a bundle.
    virtual Bytes ReadFileData(const DecryptFileInfo& fileInfo) = 0;
    virtual std::string ReadFileText(const DecryptFileInfo& fileInfo) = 0;
    // Read size the services use when the bundle reads an asset from their stream.
    virtual std::size_t ManagedReadBufferSize() const = 0;
};

}  // namespace Engine::Bundles
