#pragma once
// Builds a versioned package from a content source folder: one bundle file
// per described bundle (enciphered by the named encryption services when the
// description names them), the manifest listing every file with its size,
// SHA-256 and CRC, its Ed25519 signature and the version file. Each asset
// must read as its kind the way the loader reads it (a sound as a WAV clip,
// a scene as JSON, ...), or nothing is packed. The packer tool and the tests
// use it. Writes only into the output folder, each file
// first under a temporary name ("<name>.partial"): the files replace those of
// the folder only once all are written, so a failed pack changes nothing there.
//
// Runs on the caller's thread and shares no state with the running package
// system; two builds must not write into the same output folder at once.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine::Bundles::Build {

struct PackOptions {
    std::filesystem::path SourceDir;
    std::filesystem::path OutputDir;  // the package folder; created when absent
    std::string Version;
    std::string PrivateKeyPem;
};

struct PackResult {
    std::string PackageName;
    std::string Version;
    std::vector<std::string> Files;  // every file written, version file last
};

class PackageBuilder {
public:
    // Throws Engine::Exception with the reason when the package cannot be built.
    static PackResult Build(const PackOptions& options);
};

}  // namespace Engine::Bundles::Build
