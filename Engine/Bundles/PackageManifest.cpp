/*
 * Turns manifest text into a checked, indexed value and back again. The signed entry point
 * verifies the raw bytes before the JSON reader sees them; the reader fills the lists, checks
 * names and hashes, builds the look-up tables and then uses those tables to check the assets. The
 * tables store positions in the two lists, so the finders are right only while tables and lists
 * match.
 */
#include "Engine/Bundles/PackageManifest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "Engine/Bundles/AssetDecoder.h"
#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/JsonInput.h"
#include "Engine/Crypto/Signature.h"

namespace Engine::Bundles {
namespace {

// Written by ToJson and demanded by FromJson: a manifest with another number is refused whole, not
// read in part.
constexpr int ManifestFormat = 1;

bool Contains(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

bool ManifestBundle::HasTag(const std::string& tag) const { return Contains(Tags, tag); }
bool ManifestAsset::HasTag(const std::string& tag) const { return Contains(Tags, tag); }

// Works from the text inwards: parse, check each name and hash alone, index, then check what
// refers to something else. The manifest is returned only after the last check, so a caller never
// receives one that is half checked.
PackageManifest PackageManifest::FromJson(const std::string& json) {
    PackageManifest manifest;
    try {
        const auto doc = nlohmann::json::parse(json);
        if (JsonNumber<int>(doc.at("Format")) != ManifestFormat)
            throw Exception("The manifest format is not supported.");
        manifest.PackageName = doc.at("PackageName").get<std::string>();
        manifest.PackageVersion = doc.at("PackageVersion").get<std::string>();
        for (const auto& b : doc.at("Bundles")) {
            // The braces fill ManifestBundle in the order its fields are declared, so reordering
            // that struct means reordering this list. Encrypted and Tags may be missing and then
            // become false and empty, but a present value of the wrong type still throws, as does
            // a missing required key.
            manifest.Bundles.push_back({b.at("Name").get<std::string>(), b.at("FileName").get<std::string>(),
                                        JsonNumber<std::uint64_t>(b.at("Size")), b.at("SHA256").get<std::string>(),
                                        JsonNumber<std::uint32_t>(b.at("CRC")), b.value("Encrypted", false),
                                        b.value("Tags", std::vector<std::string>{})});
        }
        for (const auto& a : doc.at("Assets")) {
            manifest.Assets.push_back({a.at("Address").get<std::string>(), a.at("Path").get<std::string>(),
                                       a.at("Kind").get<std::string>(), a.at("Bundle").get<std::string>(),
                                       a.value("Tags", std::vector<std::string>{})});
        }
    } catch (const nlohmann::json::exception& e) {
        throw Exception(std::string("The manifest is malformed: ") + e.what());
    }
    if (!PackageFiles::IsValidName(manifest.PackageName))
        throw Exception("The manifest names an unsafe package name: '" + manifest.PackageName + "'.");
    if (!PackageFiles::IsValidName(manifest.PackageVersion))
        throw Exception("The manifest names an unsafe package version: '" + manifest.PackageVersion + "'.");
    for (auto& bundle : manifest.Bundles) {
        if (!PackageFiles::IsValidName(bundle.Name))
            throw Exception("The manifest lists an unsafe bundle name: '" + bundle.Name + "'.");
        if (!PackageFiles::IsSafeFileName(bundle.FileName))
            throw Exception("The manifest lists an unsafe file name: '" + bundle.FileName + "'.");
        // A SHA-256 is 32 bytes, so 64 hex digits. The length test refuses shorter or longer hex,
        // and the decoding refuses 64 characters that are not all hex.
        if (bundle.Sha256.size() != 64 || !Crypto::FromHex(bundle.Sha256))
            throw Exception("The manifest lists no valid SHA-256 for '" + bundle.FileName + "'.");
        // Hashes are compared as text, and hex digits may come in either case.
        bundle.Sha256 = Ascii::Lower(bundle.Sha256);
    }
    // Has to come before the asset loop, because FindBundle searches the table built here.
    manifest.Index();
    for (const auto& asset : manifest.Assets) {
        if (!manifest.FindBundle(asset.Bundle))
            throw Exception("Asset '" + asset.Path + "' names the unknown bundle '" + asset.Bundle + "'.");
        // Refusing an unknown kind here makes the whole manifest fail at load, not one asset later
        // when it is asked for.
        if (!AssetDecoder::TypeOfKind(asset.Kind))
            throw Exception("Asset '" + asset.Path + "' has the unknown kind '" + asset.Kind + "'.");
    }
    return manifest;
}

// Positions are stored instead of pointers so that a copied or moved manifest keeps working
// tables; erasing or reordering entries makes them stale. If this throws, the tables are left
// partly filled.
void PackageManifest::Index() {
    _byAddress.clear();
    _byPath.clear();
    _bundleByName.clear();
    for (std::size_t i = 0; i < Bundles.size(); ++i) {
        if (!_bundleByName.emplace(Bundles[i].Name, i).second)
            throw Exception("The manifest lists bundle '" + Bundles[i].Name + "' twice.");
    }
    // Needed only to find repeats, so it isn't kept. Empty file names may repeat here, which
    // matters only for lists filled by hand, as FromJson has already refused them.
    std::map<std::string, int> fileNames;
    for (const auto& bundle : Bundles) {
        if (!bundle.FileName.empty() && ++fileNames[bundle.FileName] > 1)
            throw Exception("The manifest lists file '" + bundle.FileName + "' twice.");
    }
    for (std::size_t i = 0; i < Assets.size(); ++i) {
        // An empty address means the asset is reached by its path alone, so many assets may have
        // none. A path has no such exception: two assets with an empty path count as a repeat.
        if (!Assets[i].Address.empty() && !_byAddress.emplace(Assets[i].Address, i).second)
            throw Exception("The manifest lists address '" + Assets[i].Address + "' twice.");
        if (!_byPath.emplace(Assets[i].Path, i).second)
            throw Exception("The manifest lists asset '" + Assets[i].Path + "' twice.");
    }
}

std::string PackageManifest::ToJson() const {
    nlohmann::json doc{{"Format", ManifestFormat}, {"PackageName", PackageName}, {"PackageVersion", PackageVersion}};
    // The array is set before the loop so that the key exists even when there are no bundles;
    // FromJson would throw on a missing one.
    auto& bundles = doc["Bundles"] = nlohmann::json::array();
    for (const auto& b : Bundles) {
        bundles.push_back({{"Name", b.Name},
                           {"FileName", b.FileName},
                           {"Size", b.Size},
                           {"SHA256", b.Sha256},
                           {"CRC", b.Crc},
                           {"Encrypted", b.Encrypted},
                           {"Tags", b.Tags}});
    }
    auto& assets = doc["Assets"] = nlohmann::json::array();
    for (const auto& a : Assets) {
        assets.push_back(
            {{"Address", a.Address}, {"Path", a.Path}, {"Kind", a.Kind}, {"Bundle", a.Bundle}, {"Tags", a.Tags}});
    }
    // Indents by one space. The JSON library sorts object keys, so equal manifests give equal
    // text. A signature covers these exact bytes, so reformatting the text after signing breaks
    // it.
    return doc.dump(1);
}

// The names asked for are compared after the signature because a signature proves only who signed:
// a correctly signed "1.2" manifest delivered for a request of "1.3" passes the signature check
// and is refused by the comparison.
PackageManifest PackageManifest::FromSigned(std::span<const std::uint8_t> manifestBytes,
                                            const std::string& signatureHex, const std::string& publicKeyPem,
                                            const std::string& packageName, const std::string& packageVersion) {
    const std::string what = "The manifest of package '" + packageName + "' version '" + packageVersion + "'";
    if (publicKeyPem.empty()) throw Exception(what + " cannot be trusted: no manifest public key is set.");
    // White space at the end, such as a text file's last line break, is not part of the hex. Text
    // that is not hex gives no value, and the test below stops before using it.
    const auto signature = Crypto::FromHex(Ascii::TrimEnd(signatureHex));
    if (!signature || !Crypto::VerifySignature(publicKeyPem, manifestBytes, *signature))
        throw Exception(what + " failed its signature check.");
    auto manifest = FromJson(std::string(manifestBytes.begin(), manifestBytes.end()));
    if (manifest.PackageName != packageName || manifest.PackageVersion != packageVersion)
        throw Exception(what + " is signed for package '" + manifest.PackageName + "' version '" +
                        manifest.PackageVersion + "'.");
    return manifest;
}

// An address wins over a path, so if "ui/main" is one asset's address and another's path, the
// first is found. The pointer leads into Assets and lasts only until that list changes or the
// manifest goes.
const ManifestAsset* PackageManifest::FindAsset(const std::string& location) const {
    if (auto it = _byAddress.find(location); it != _byAddress.end()) return &Assets[it->second];
    if (auto it = _byPath.find(location); it != _byPath.end()) return &Assets[it->second];
    return nullptr;
}

const ManifestBundle* PackageManifest::FindBundle(const std::string& name) const {
    auto it = _bundleByName.find(name);
    return it == _bundleByName.end() ? nullptr : &Bundles[it->second];
}

}  // namespace Engine::Bundles
