#pragma once
// The manifest of one package version: its bundles (file name, size, SHA-256
// of the stored bytes, CRC-32 of the plain bytes, whether enciphered, tags)
// and its assets (address, path, kind, bundle, tags). A manifest is trusted
// only through its signature; every name in it is checked before use.
//
// A value: parsed on the caller's thread (the main thread in the package
// system, the packer's thread when building); const reads from any thread.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Engine::Bundles {

struct ManifestBundle {
    std::string Name;
    std::string FileName;
    std::uint64_t Size = 0;
    std::string Sha256;     // lower-case hex of the file as stored
    std::uint32_t Crc = 0;  // CRC-32 of the plain bundle
    bool Encrypted = false;
    std::vector<std::string> Tags;  // the bundle's own tags and those of its assets

    bool HasTag(const std::string& tag) const;
};

struct ManifestAsset {
    std::string Address;
    std::string Path;
    std::string Kind;
    std::string Bundle;
    std::vector<std::string> Tags;

    bool HasTag(const std::string& tag) const;
};

class PackageManifest {
public:
    std::string PackageName;
    std::string PackageVersion;
    std::vector<ManifestBundle> Bundles;
    std::vector<ManifestAsset> Assets;

    // Throws Engine::Exception for malformed JSON, an unsafe package name,
    // version, bundle name or file name (PackageFiles' rules), an asset of an
    // unknown kind or bundle, or a repeated bundle, address or path. SHA-256
    // texts are kept in lower case, whatever case the text used.
    static PackageManifest FromJson(const std::string& json);
    std::string ToJson() const;

    // Parses after checking the signature with the public key, and checks that
    // the manifest is the one asked for. Throws Engine::Exception saying which
    // test failed.
    static PackageManifest FromSigned(std::span<const std::uint8_t> manifestBytes, const std::string& signatureHex,
                                      const std::string& publicKeyPem, const std::string& packageName,
                                      const std::string& packageVersion);

    // By address, else by asset path; null when neither matches.
    const ManifestAsset* FindAsset(const std::string& location) const;
    const ManifestBundle* FindBundle(const std::string& name) const;

    // Rebuilds the look-up tables; call after changing the lists by hand.
    void Index();

private:
    std::map<std::string, std::size_t> _byAddress, _byPath, _bundleByName;
};

}  // namespace Engine::Bundles
