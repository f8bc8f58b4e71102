#pragma once
// Names of a package's files. A package folder (built-in, on the content host,
// or the output of the packer) is flat:
//   <package>.version                 the package's version text
//   <package>_<version>.manifest      the manifest (JSON)
//   <package>_<version>.manifest.sig  hex Ed25519 signature of the manifest bytes
//   <bundle file name> ...            the bundles the manifest lists
// Package names, versions and file names come from outside (manifests,
// content hosts), so each must be a plain file name before it joins a path,
// and each is fetched from a content host as it is, so it must read the same
// in a URL. The packer takes only what these rules let the loader fetch.
//
// Pure functions: any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Bundles::PackageFiles {

inline constexpr std::size_t MaxNameLength = 64;
inline constexpr std::size_t MaxFileNameLength = 128;

// Package names, versions and bundle names: 1 to MaxNameLength characters of
// A-Z, a-z, 0-9, '.', '_' and '-' (no character a URL would escape), not "."
// and no "..", so it can never leave its folder.
bool IsValidName(std::string_view name);
// File names a manifest lists: the same rule, up to MaxFileNameLength
// characters (a bundle name with its extension).
bool IsSafeFileName(std::string_view name);

std::string VersionFileName(const std::string& packageName);
std::string ManifestFileName(const std::string& packageName, const std::string& version);
std::string SignatureFileName(const std::string& packageName, const std::string& version);

// Extension of bundle files written by the packer.
inline constexpr const char* BundleExtension = ".bundle";

}  // namespace Engine::Bundles::PackageFiles
