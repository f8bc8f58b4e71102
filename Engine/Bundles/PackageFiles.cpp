/*
 * Holds one character rule under two length limits, and builds file names by plain joining. The
 * joining functions check nothing, so names from outside must pass the rule first.
 */
#include "Engine/Bundles/PackageFiles.h"

#include <algorithm>

namespace Engine::Bundles::PackageFiles {

namespace {

bool FollowsTheRule(std::string_view name, std::size_t maxLength) {
    if (name.empty() || name.size() > maxLength || name == "." || name.find("..") != std::string_view::npos)
        return false;
    // The ranges are spelled out so that the locale plays no part; '/', '\', ':', '%', spaces and
    // non-ASCII bytes all fail.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

}  // namespace

bool IsValidName(std::string_view name) { return FollowsTheRule(name, MaxNameLength); }

bool IsSafeFileName(std::string_view name) { return FollowsTheRule(name, MaxFileNameLength); }

std::string VersionFileName(const std::string& packageName) { return packageName + ".version"; }

std::string ManifestFileName(const std::string& packageName, const std::string& version) {
    return packageName + "_" + version + ".manifest";
}

// Extends the manifest's own name, so "base" and "1.2" give "base_1.2.manifest.sig".
std::string SignatureFileName(const std::string& packageName, const std::string& version) {
    return ManifestFileName(packageName, version) + ".sig";
}

}  // namespace Engine::Bundles::PackageFiles
