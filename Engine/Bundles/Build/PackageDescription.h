#pragma once
// The description of a content source folder: its package name, the bundles
// to build and the assets of each, read from "package.json" in the folder:
//   {"package": "Mirrowen", "encryption": "My.EncryptionServices",
//    "bundles": [{"name": "texts", "tags": ["BuildIn"],
//                 "assets": [{"path": "Texts/Hello.txt", "address": "Hello",
//                             "kind": "TextAsset", "tags": ["PRELOAD"]}]}]}
// An asset carries its own tags and its bundle's; a bundle carries its own
// and all of its assets'. "encryption", "tags", "address" (default: the file name up to its first dot)
// and "kind" (default: by suffix, see AssetDecoder) may be left out. The
// packer builds from it; the editor simulation reads assets straight from
// the folder through it.
//
// A plain value: read on the caller's thread, then any thread may read a copy.
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Bundles/PackageManifest.h"

namespace Engine::Bundles::Build {

struct AssetSource {
    std::string Path;  // relative to the source folder, '/'-separated
    std::string Address;
    std::string Kind;
    std::vector<std::string> Tags;
};

struct BundleSource {
    std::string Name;
    std::vector<std::string> Tags;
    std::vector<AssetSource> Assets;
};

struct PackageDescription {
    std::string PackageName;
    std::string Encryption;  // full type name of registered encryption services; empty for none
    std::vector<BundleSource> Bundles;

    static constexpr const char* FileName = "package.json";
    // Throws Engine::Exception for a missing or malformed description, a
    // package or bundle name outside PackageFiles::IsValidName, an unsafe
    // asset path, an empty address or one holding a control character, a
    // missing source file, a symbolic link that leads out of the source
    // folder, or an unknown kind.
    static PackageDescription Load(const std::filesystem::path& sourceDir);

    // The manifest of the source as it stands, for reading it unbuilt: no
    // bundle files, so no file names, sizes or hashes.
    PackageManifest ToSourceManifest(const std::string& version) const;
};

}  // namespace Engine::Bundles::Build
