#pragma once
// The small value types of the resource module's interface: the play mode
// (the package system's, passed through unchanged), the bundle encryption
// scheme, and the answers of asset queries and failed loads. Plain enums:
// any thread.
#include <cstdint>

#include "Engine/Bundles/PlayMode.h"

namespace RovuzoVurozarur {

using PlayMode = Engine::Bundles::PlayMode;

// How content bundles are enciphered; chooses the decryption services handed
// to the package system at package set-up (see EncryptionServices.h).
enum class EncryptionType : std::int32_t {
    None = 0,        // bundles are read as they are
    FileOffSet = 1,  // the whole bundle under AES-128-CFB
    FileStream = 2,  // every byte combined with one key byte
};

// What HasAsset and CheckTagNeedDownload answer. The module answers NotExist,
// AssetOnline, AssetOnDisk and Valid; Valid means that the location or tag
// addresses no asset.
enum class HasAssetResult : std::uint8_t {
    NotExist = 0,
    AssetOnline = 1,
    AssetOnDisk = 2,
    AssetOnFileSystem = 3,
    BinaryOnDisk = 4,
    BinaryOnFileSystem = 5,
    Valid = 6,
};

// Why a load reported failure. The module reports NotExist (a location the
// package does not know) and NotReady (the load ended without an asset).
enum class LoadResourceStatus : std::uint8_t {
    Success = 0,
    NotExist = 1,
    NotReady = 2,
    DependencyError = 3,
    TypeError = 4,
    AssetError = 5,
};

}  // namespace RovuzoVurozarur
