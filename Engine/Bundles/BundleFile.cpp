/*
 * Opens a bundle by checking its header and index, then serves asset bytes on demand from the
 * stream it keeps. Load proves that every entry lies within the length the stream reports, so
 * later reads can seek without checking ranges again. Reads share one stream position, and each
 * asset read seeks first, so assets can be read in any order.
 */
#include "Engine/Bundles/BundleFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"
#include "Engine/Core/JsonInput.h"

namespace Engine::Bundles {
namespace {

// 8 bytes of magic, 4 of format version and 4 of index length.
constexpr std::size_t HeaderSize = 16;

// Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted by 24
// would not fit a signed int.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A stream may deliver fewer bytes than asked for, so this repeats until the count is reached. A
// read of zero bytes means the data ended early and throws the given message.
void ReadExactly(ReadStream& stream, std::uint8_t* out, std::size_t count, const std::string& what) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = stream.Read(out + done, count - done);
        if (n == 0) throw Exception(what);
        done += n;
    }
}

}  // namespace

std::uint32_t Crc32(const Bytes& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {  // zlib takes 32-bit lengths
        // Pieces of at most 1 GiB: 2.5 GiB of data takes three calls, each continuing from the
        // previous checksum.
        const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, bytes.data() + done, n);
        done += n;
    }
    return static_cast<std::uint32_t>(crc);
}

std::shared_ptr<BundleFile> BundleFile::Load(std::shared_ptr<ReadStream> stream, const std::string& bundleName,
                                             std::uint32_t crc, std::size_t readBufferSize) {
    const std::string invalid = "Bundle '" + bundleName + "' is not a valid bundle file";
    if (!stream) throw Exception(invalid + ": no data.");
    // Zero means no check was asked for. The check leaves the stream at its end, so the header
    // read below seeks back to the start.
    if (crc != 0) {
        stream->Seek(0);
        if (Crc32(ReadToEnd(*stream)) != crc) throw Exception("Bundle '" + bundleName + "' failed its CRC check.");
    }
    // Header and a typical index in one read; a longer index is read after it.
    const std::uint64_t length = stream->Length();
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(length, 4096)), '\0');
    stream->Seek(0);
    std::size_t got = 0;
    // Running out of data is no error yet; the header test below judges what arrived.
    while (got < head.size()) {
        const std::size_t n = stream->Read(reinterpret_cast<std::uint8_t*>(head.data()) + got, head.size() - got);
        if (n == 0) break;
        got += n;
    }
    if (got < HeaderSize) throw Exception(invalid + ": the header is truncated.");
    const auto* header = reinterpret_cast<const std::uint8_t*>(head.data());
    if (std::memcmp(header, Magic, sizeof Magic) != 0) throw Exception(invalid + ": wrong magic.");
    if (ReadU32(header + 8) != FormatVersion) throw Exception(invalid + ": unknown format version.");
    const std::uint32_t indexLength = ReadU32(header + 12);
    // Added in 64 bits, because 16 + 0xFFFFFFFF would wrap to 15 in 32 bits and pass. Testing here
    // also keeps the resize below from asking for more than the file's length.
    if (HeaderSize + std::uint64_t(indexLength) > length) throw Exception(invalid + ": the index is truncated.");

    // A full first read holds 4080 index bytes after the header. For an index of 5000 bytes, the
    // other 920 are read from file offset 4096.
    std::string indexText = head.substr(HeaderSize, std::min<std::size_t>(indexLength, got - HeaderSize));
    if (indexText.size() < indexLength) {
        const std::size_t have = indexText.size();
        indexText.resize(indexLength);
        stream->Seek(HeaderSize + have);
        ReadExactly(*stream, reinterpret_cast<std::uint8_t*>(indexText.data()) + have, indexLength - have,
                    invalid + ": the index is truncated.");
    }

    // The constructor is private, so make_shared cannot reach it.
    auto bundle = std::shared_ptr<BundleFile>(new BundleFile());
    bundle->_name = bundleName;
    bundle->_readBufferSize = readBufferSize;
    bundle->_payloadStart = HeaderSize + indexLength;
    // Cannot go below zero, as the index was shown above to end within the file.
    const std::uint64_t payloadLength = length - bundle->_payloadStart;
    try {
        const auto index = nlohmann::json::parse(indexText);
        for (const auto& item : index.at("assets")) {
            Entry entry{item.at("path").get<std::string>(), item.at("type").get<std::string>(),
                        JsonNumber<std::uint64_t>(item.at("offset")), JsonNumber<std::uint64_t>(item.at("size"))};
            // The first test keeps the subtraction from wrapping, and subtracting avoids an
            // overflowing offset plus size. In a payload of 100 bytes, offset 90 allows size 10
            // but not 11.
            if (entry.Offset > payloadLength || entry.Size > payloadLength - entry.Offset)
                throw Exception(invalid + ": asset '" + entry.Path + "' lies outside the file.");
            // Stores a position rather than a pointer, since the vector moves its entries as it
            // grows. If a path occurs twice, the later entry is the one Find returns.
            bundle->_byPath[entry.Path] = bundle->_entries.size();
            bundle->_entries.push_back(std::move(entry));
        }
    } catch (const nlohmann::json::exception& e) {
        throw Exception(invalid + ": " + e.what());
    }
    bundle->_stream = std::move(stream);
    return bundle;
}

std::shared_ptr<BundleFile> BundleFile::LoadFromMemory(Bytes bytes, const std::string& bundleName, std::uint32_t crc) {
    return Load(std::make_shared<MemoryReadStream>(std::move(bytes)), bundleName, crc);
}

// The pointer refers into the bundle's own list, which does not change after Load, so it holds as
// long as the bundle lives.
const BundleFile::Entry* BundleFile::Find(const std::string& path) const {
    auto it = _byPath.find(path);
    return it == _byPath.end() ? nullptr : &_entries[it->second];
}

Bytes BundleFile::ReadAsset(const std::string& path) {
    const Entry* entry = Find(path);
    if (!entry) throw Exception("Bundle '" + _name + "' holds no asset '" + path + "'.");
    Bytes out;
    ReadAsset(*entry, out);
    return out;
}

// Replaces the contents of out, whose memory can be reused between calls. If the stream ends
// early, out keeps its full size with only part of it read.
void BundleFile::ReadAsset(const Entry& entry, Bytes& out) {
    out.resize(entry.Size);
    _stream->Seek(_payloadStart + entry.Offset);
    const std::string truncated = "Bundle '" + _name + "' ended inside asset '" + entry.Path + "'.";
    if (_readBufferSize == 0) {
        ReadExactly(*_stream, out.data(), out.size(), truncated);
        return;
    }
    for (std::size_t done = 0; done < out.size();) {
        // With a buffer size of 4, an asset of 10 bytes is read as 4, 4 and 2.
        const std::size_t want = std::min(_readBufferSize, out.size() - done);
        ReadExactly(*_stream, out.data() + done, want, truncated);
        done += want;
    }
}

}  // namespace Engine::Bundles
