/*
 * Reads the package description and turns it into a manifest. Load first parses the whole JSON
 * document, filling in defaults, and then checks names, paths, addresses, kinds and files, so a
 * caller gets either a fully checked description or an exception. ToSourceManifest works on that
 * value alone, without touching the disk, and spreads the tags between bundles and their assets.
 */
#include "Engine/Bundles/Build/PackageDescription.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

#include "Engine/Bundles/AssetDecoder.h"
#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Core/Exception.h"

namespace Engine::Bundles::Build {
namespace {

// Asset paths are keys inside the bundles and never reach a URL, so their
// parts need only stay inside the source folder: no "." or "..", no
// separator but '/', no drive colon, no control character.
bool IsSafePathPart(std::string_view part) {
    // Two dots are refused anywhere in a part, so "a..b.txt" fails as well as "..".
    if (part.empty() || part == "." || part.find("..") != std::string_view::npos) return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, compare
    // below 0x20 and make names with accents fail.
    return std::none_of(part.begin(), part.end(),
                        [](char c) { return c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20; });
}

bool IsSafeRelativePath(const std::string& path) {
    // A trailing slash needs its own test, because getline yields no empty last part: "Texts/"
    // gives only "Texts". A doubled slash, as in "a//b", does give an empty part and is refused in
    // the loop.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        if (!IsSafePathPart(part)) return false;
    }
    return true;
}

// True when `file`, with every symbolic link on its way resolved, lies inside
// the (resolved) source folder: a link may point elsewhere in the source, never out of it.
bool StaysInside(const std::filesystem::path& root, const std::filesystem::path& file) {
    // The root must exist for canonical to succeed, while weakly_canonical accepts a missing tail.
    // Any error counts as outside.
    std::error_code error;
    const auto resolvedRoot = std::filesystem::canonical(root, error);
    if (error) return false;
    const auto resolved = std::filesystem::weakly_canonical(file, error);
    if (error) return false;
    // Compares whole path components rather than text, so /src2/a is not taken to lie in /src. The
    // root itself does not count as inside: something must follow it.
    const auto [rootEnd, fileAt] =
        std::mismatch(resolvedRoot.begin(), resolvedRoot.end(), resolved.begin(), resolved.end());
    return rootEnd == resolvedRoot.end() && fileAt != resolved.end();
}

// Addresses are looked up by the game logic's texts; a control character
// (NUL above all) would make two addresses look alike, or none at all.
bool IsValidAddress(std::string_view address) {
    return !address.empty() &&
           std::none_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Appends in order and skips tags already present, so the tags that were there first keep their
// places.
void AddTags(std::vector<std::string>& into, const std::vector<std::string>& tags) {
    for (const auto& tag : tags) {
        if (std::find(into.begin(), into.end(), tag) == into.end()) into.push_back(tag);
    }
}

}  // namespace

PackageDescription PackageDescription::Load(const std::filesystem::path& sourceDir) {
    const auto file = sourceDir / FileName;
    // Existence is tested first because StaysInside also returns false for a missing source
    // folder; that case is left to the clearer message below.
    if (std::filesystem::exists(file) && !StaysInside(sourceDir, file))
        throw Exception("The package description " + file.string() + " lies outside its source folder.");
    std::ifstream in(file);
    if (!in) throw Exception("No package description at " + file.string());
    PackageDescription description;
    // A missing required key, a value of the wrong type and broken syntax all arrive here as JSON
    // exceptions and leave as one kind of error naming the file.
    try {
        const auto doc = nlohmann::json::parse(in);
        description.PackageName = doc.at("package").get<std::string>();
        description.Encryption = doc.value("encryption", std::string());
        for (const auto& b : doc.at("bundles")) {
            BundleSource bundle{b.at("name").get<std::string>(), b.value("tags", std::vector<std::string>{}), {}};
            for (const auto& a : b.at("assets")) {
                AssetSource asset;
                asset.Path = a.at("path").get<std::string>();
                // The default applies only when the key is absent; a present value of the wrong
                // type still makes the description malformed.
                asset.Address = a.value("address", AssetDecoder::AssetName(asset.Path));
                asset.Kind = a.value("kind", AssetDecoder::KindForPath(asset.Path));
                asset.Tags = a.value("tags", std::vector<std::string>{});
                bundle.Assets.push_back(std::move(asset));
            }
            description.Bundles.push_back(std::move(bundle));
        }
    } catch (const nlohmann::json::exception& e) {
        throw Exception("The package description " + file.string() + " is malformed: " + e.what());
    }
    // Package and bundle names become parts of output file names, hence stricter rules than for
    // asset paths.
    if (!PackageFiles::IsValidName(description.PackageName))
        throw Exception("Unsafe package name in " + file.string() + ": '" + description.PackageName + "'.");
    for (const auto& bundle : description.Bundles) {
        if (!PackageFiles::IsValidName(bundle.Name))
            throw Exception("Unsafe bundle name in " + file.string() + ": '" + bundle.Name + "'.");
        for (const auto& asset : bundle.Assets) {
            // Must come before the path is joined to the source folder: joining an absolute path
            // with std::filesystem drops the left side, so the file tests would look elsewhere.
            if (!IsSafeRelativePath(asset.Path))
                throw Exception("Unsafe asset path in " + file.string() + ": '" + asset.Path + "'.");
            if (!IsValidAddress(asset.Address))
                throw Exception("Asset '" + asset.Path + "' has an empty address or one with a control character.");
            if (!AssetDecoder::TypeOfKind(asset.Kind))
                throw Exception("Asset '" + asset.Path + "' has the unknown kind '" + asset.Kind + "'.");
            // This test follows symbolic links and so accepts a link to a regular file anywhere;
            // the next test decides whether its target lies in the source.
            if (!std::filesystem::is_regular_file(sourceDir / asset.Path))
                throw Exception("Asset source file missing: " + (sourceDir / asset.Path).string());
            if (!StaysInside(sourceDir, sourceDir / asset.Path))
                throw Exception("Asset '" + asset.Path + "' is a symbolic link out of the source folder " +
                                sourceDir.string() + ".");
        }
    }
    return description;
}

// With bundle tag BuildIn and asset tag PRELOAD, the bundle entry gets BuildIn, PRELOAD and the
// asset gets PRELOAD, BuildIn. Bundle entries keep the order of Bundles, which the builder relies
// on.
PackageManifest PackageDescription::ToSourceManifest(const std::string& version) const {
    PackageManifest manifest;
    manifest.PackageName = PackageName;
    manifest.PackageVersion = version;
    for (const auto& bundle : Bundles) {
        ManifestBundle entry;
        entry.Name = bundle.Name;
        AddTags(entry.Tags, bundle.Tags);
        for (const auto& asset : bundle.Assets) {
            AddTags(entry.Tags, asset.Tags);
            std::vector<std::string> tags = asset.Tags;
            AddTags(tags, bundle.Tags);  // an asset carries its bundle's tags as well
            manifest.Assets.push_back({asset.Address, asset.Path, asset.Kind, bundle.Name, std::move(tags)});
        }
        manifest.Bundles.push_back(std::move(entry));
    }
    // Runs after the last entry is added, so that it sees the complete lists.
    manifest.Index();
    return manifest;
}

}  // namespace Engine::Bundles::Build
