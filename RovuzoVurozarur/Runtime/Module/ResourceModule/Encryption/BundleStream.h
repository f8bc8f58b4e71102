#pragma once
// BundleStream: a read-only file stream over a bundle of the FileStream
// scheme that deciphers as it reads: each delivered byte is combined by XOR
// with KEY, whatever its position, so the engine streams the bundle with no
// copy of the whole file. Bytes of the caller's buffer beyond those
// delivered are left as they were.
//
// One stream serves one loaded bundle on the main thread.
#include <cstdint>
#include <filesystem>

#include "Engine/Bundles/ReadStream.h"

namespace RovuzoVurozarur {

class BundleStream final : public Engine::Bundles::FileReadStream {
public:
    // The FileStream scheme's key byte, shared by the content build and
    // every device and web service.
    static constexpr std::uint8_t KEY = 0xA7;

    // Opens the file for shared reading; Engine::Exception when it cannot.
    explicit BundleStream(const std::filesystem::path& path) : FileReadStream(path) {}

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
};

}  // namespace RovuzoVurozarur
