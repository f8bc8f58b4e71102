/*
 * Checks metadata blobs and records which modules they supplement. Load walks the layout with
 * Reader, compares the checksum, checks the name and then adds it to a process-wide list guarded
 * by a mutex; the payload is verified but not kept. Encode writes the same layout with Append, so
 * a change to the format must be made in both.
 */
#include "Engine/Code/AotMetadata.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Engine/Code/ModuleName.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Crypto/Signature.h"

namespace Engine::Code {
namespace {

constexpr char kMagic[4] = {'A', 'O', 'T', 'M'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kChecksumSize = 32;

struct State {
    std::mutex mutex;
    std::vector<std::string> loaded;
};

// Never destroyed, so a call during process exit still finds a live mutex and list.
State& Recorded() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

// Reads little-endian integers from the front of a span, failing on truncation.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    template <class T>
    bool Read(T& out) {
        // _offset never passes the size, so the subtraction cannot wrap. Adding a length read from
        // the blob to the offset might overflow where std::size_t is 32 bits.
        if (_bytes.size() - _offset < sizeof(T)) return false;
        out = 0;
        // The bytes 34 12 (hex) read as a 16-bit value give 0x34 | 0x12 << 8 = 0x1234, whatever
        // the byte order of the machine.
        for (std::size_t i = 0; i < sizeof(T); ++i) out |= static_cast<T>(T(_bytes[_offset + i]) << (8 * i));
        _offset += sizeof(T);
        return true;
    }
    bool Skip(std::size_t count, std::span<const std::uint8_t>& out) {
        if (_bytes.size() - _offset < count) return false;
        out = _bytes.subspan(_offset, count);
        _offset += count;
        return true;
    }
    std::size_t Offset() const { return _offset; }

private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _offset = 0;
};

template <class T>
void Append(std::vector<std::uint8_t>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string_view ToString(MetadataError error) {
    // A value outside the enum matches no case and comes out as "Unknown".
    switch (error) {
        case MetadataError::Ok: return "Ok";
        case MetadataError::BadFormat: return "BadFormat";
        case MetadataError::UnsupportedVersion: return "UnsupportedVersion";
        case MetadataError::ChecksumMismatch: return "ChecksumMismatch";
        case MetadataError::ModuleNotLoaded: return "ModuleNotLoaded";
        case MetadataError::AlreadyLoaded: return "AlreadyLoaded";
    }
    return "Unknown";
}

MetadataError AotMetadata::Load(std::span<const std::uint8_t> blob, MetadataMode mode) {
    if (blob.size() < sizeof(kMagic) || std::memcmp(blob.data(), kMagic, sizeof(kMagic)) != 0)
        return MetadataError::BadFormat;
    Reader reader(blob.subspan(sizeof(kMagic)));
    std::uint16_t version = 0, nameLength = 0;
    std::uint32_t payloadLength = 0;
    std::span<const std::uint8_t> name, payload, checksum;
    if (!reader.Read(version)) return MetadataError::BadFormat;
    // Tested before the remaining fields are read, since another version may lay them out
    // differently.
    if (version != kVersion) return MetadataError::UnsupportedVersion;
    if (!reader.Read(nameLength) || nameLength == 0 || !reader.Skip(nameLength, name) || !reader.Read(payloadLength) ||
        !reader.Skip(payloadLength, payload))
        return MetadataError::BadFormat;
    // Offset counts from behind the magic, so its 4 bytes are added back. A 4-byte name and a
    // 10-byte payload give 4 + 22 = 26 hashed bytes in a blob of 58.
    std::size_t checked = sizeof(kMagic) + reader.Offset();
    if (!reader.Skip(kChecksumSize, checksum) || sizeof(kMagic) + reader.Offset() != blob.size())
        return MetadataError::BadFormat;
    if (Crypto::Sha256Hex(blob.first(checked)) != Crypto::ToHex(checksum)) return MetadataError::ChecksumMismatch;

    std::string moduleName(name.begin(), name.end());
    // Comes after the checksum, so a name damaged in transit is reported as ChecksumMismatch.
    if (!IsValidModuleName(moduleName)) return MetadataError::BadFormat;
    if (mode == MetadataMode::Consistent) {
        std::vector<std::string> modules = TypeRegistry::Modules();
        if (std::find(modules.begin(), modules.end(), moduleName) == modules.end())
            return MetadataError::ModuleNotLoaded;
    }
    State& state = Recorded();
    // One lock covers both the search and the insertion, or two threads could record the same
    // module twice.
    std::lock_guard lock(state.mutex);
    if (std::find(state.loaded.begin(), state.loaded.end(), moduleName) != state.loaded.end())
        return MetadataError::AlreadyLoaded;
    state.loaded.push_back(std::move(moduleName));
    return MetadataError::Ok;
}

std::vector<std::string> AotMetadata::LoadedModules() {
    State& state = Recorded();
    std::lock_guard lock(state.mutex);
    return state.loaded;
}

std::vector<std::uint8_t> AotMetadata::Encode(std::string_view moduleName, std::span<const std::uint8_t> payload) {
    if (!IsValidModuleName(moduleName))
        throw ArgumentException("'" + std::string(moduleName) + "' is not a valid module name.");
    // Keeps the cast to the 32-bit length field below from cutting the size short.
    if (payload.size() > UINT32_MAX) throw ArgumentOutOfRangeException("The metadata payload is too large.");
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    Append(out, kVersion);
    Append(out, static_cast<std::uint16_t>(moduleName.size()));
    out.insert(out.end(), moduleName.begin(), moduleName.end());
    Append(out, static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    // Hashed before the checksum is appended, which matches the prefix that Load hashes. The hex
    // digest is turned back into 32 raw bytes.
    std::optional<std::vector<std::uint8_t>> checksum = Crypto::FromHex(Crypto::Sha256Hex(out));
    out.insert(out.end(), checksum->begin(), checksum->end());
    return out;
}

void AotMetadata::ResetForTests() {
    State& state = Recorded();
    std::lock_guard lock(state.mutex);
    state.loaded.clear();
}

}  // namespace Engine::Code
