#pragma once
// Our bundle file: a small index followed by the raw bytes of each asset.
//
//   "TSBUNDLE"  u32 format version (1, little-endian)  u32 index length
//   index: UTF-8 JSON {"bundle": name, "assets": [{"path", "type", "offset", "size"}]}
//   payload: the assets' bytes; offsets count from the payload's start
//
// Opening reads only the header and the index; an asset's bytes are read from
// the stream when it is asked for, so the stream stays open while the bundle
// is loaded. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Bundles/ReadStream.h"

namespace Engine::Bundles {

class BundleFile {
public:
    struct Entry {
        std::string Path;
        std::string Type;  // asset kind name, see AssetDecoder
        std::uint64_t Offset = 0;
        std::uint64_t Size = 0;
    };

    // Reads the index. A non-zero `crc` is checked against the CRC-32 of the
    // whole stream first (which reads it once). `readBufferSize` 0 reads an
    // asset in one call, otherwise in chunks of that size. Throws
    // Engine::Exception naming the bundle when the data is not a valid bundle.
    static std::shared_ptr<BundleFile> Load(std::shared_ptr<ReadStream> stream, const std::string& bundleName,
                                            std::uint32_t crc = 0, std::size_t readBufferSize = 0);
    static std::shared_ptr<BundleFile> LoadFromMemory(Bytes bytes, const std::string& bundleName,
                                                      std::uint32_t crc = 0);

    const std::string& Name() const { return _name; }
    const std::vector<Entry>& Entries() const { return _entries; }
    const Entry* Find(const std::string& path) const;
    // The asset's bytes; throws Engine::Exception when it is absent or the
    // stream ends early.
    Bytes ReadAsset(const std::string& path);
    void ReadAsset(const Entry& entry, Bytes& out);

    static constexpr char Magic[8] = {'T', 'S', 'B', 'U', 'N', 'D', 'L', 'E'};
    static constexpr std::uint32_t FormatVersion = 1;

private:
    BundleFile() = default;

    std::string _name;
    std::shared_ptr<ReadStream> _stream;
    std::size_t _readBufferSize = 0;
    std::uint64_t _payloadStart = 0;
    std::vector<Entry> _entries;
    std::map<std::string, std::size_t> _byPath;
};

// CRC-32 (zlib) of bytes; bundles record it for their plain content.
std::uint32_t Crc32(const Bytes& bytes);

}  // namespace Engine::Bundles
