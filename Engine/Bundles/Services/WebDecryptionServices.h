#pragma once
// How the web play mode reads enciphered bundles: the package system fetches
// the whole file and hands its bytes over. Called on the main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Bundles/BundleFile.h"

namespace Engine::Bundles {

struct WebDecryptFileInfo {
    std::string BundleName;
    std::uint32_t FileLoadCRC = 0;
    Bytes FileData;  // the file as fetched
};

class IWebDecryptionServices {
public:
    virtual ~IWebDecryptionServices() = default;
    // Throws Engine::Exception when the data cannot be deciphered.
    virtual std::shared_ptr<BundleFile> LoadAssetBundle(const WebDecryptFileInfo& fileInfo) = 0;
};

}  // namespace Engine::Bundles
