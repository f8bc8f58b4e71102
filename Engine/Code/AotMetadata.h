#pragma once
// Supplementary metadata for the ahead-of-time compiled modules, which the
// boot loads before any game-logic module. The shell checks and records each
// blob; game-logic modules built against the runtime need nothing more from it.
//
// Blob format (integers little-endian):
//   "AOTM"                magic
//   u16 version           1
//   u16 name length       then the name of the module it supplements, a valid
//                         module name (see ModuleName.h)
//   u32 payload length    then the payload
//   32 bytes              SHA-256 of everything before it
// Nothing may follow the checksum.
//
// Thread safety: every operation may be called from any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Code {

// How strictly a blob must match the process.
enum class MetadataMode {
    Consistent,  // the supplemented module must be one loaded in this process
    SuperSet,    // the blob may describe a module the process does not hold
};

// Result of a metadata load; Ok (0) is success.
enum class MetadataError {
    Ok = 0,
    BadFormat = 1,           // wrong magic, truncated, lengths that do not add up, not a module name
    UnsupportedVersion = 2,  // a format version this shell does not read
    ChecksumMismatch = 3,    // the bytes were altered
    ModuleNotLoaded = 4,     // consistent mode, and the supplemented module is not loaded
    AlreadyLoaded = 5,       // metadata for that module was loaded before
};

// The code's name as log lines print it ("BadFormat").
std::string_view ToString(MetadataError error);

class AotMetadata {
public:
    // Checks one blob and records it when it passes. Never throws for bad bytes.
    static MetadataError Load(std::span<const std::uint8_t> blob, MetadataMode mode);

    // Names of the modules whose metadata is loaded, in load order.
    static std::vector<std::string> LoadedModules();

    // A blob for `moduleName` carrying `payload`, as the content tools write it.
    // Engine::ArgumentException when the name is not a valid module name.
    static std::vector<std::uint8_t> Encode(std::string_view moduleName, std::span<const std::uint8_t> payload);

    // Forgets every recorded blob. Tests only.
    static void ResetForTests();
};

}  // namespace Engine::Code
