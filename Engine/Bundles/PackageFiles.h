#pragma once
// Names of a package's files. A package folder (built-in, on the content host,
// or the output of the packer) is flat:
//   <package>.version                 the package's version text
//   <package>_<version>.manifest      the manifest (JSON)
//   <package>_<version>.manifest.sig  hex Ed25519 signature of the manifest bytes
//   <bundle file name> ...            the bundles the manifest lists
// Package names, versions and file names come from outside (manifests,
// content hosts), so each must be a plain file name before it joins a path.
//
// Pure functions: any thread.
#include <string>
#include <string_view>

namespace Engine::Bundles::PackageFiles {

// Not empty, not "." and no "..", no path separator ('/' or '\'), no drive
// colon and no control character, so it can never leave its folder.
bool IsSafeFileName(std::string_view name);

std::string VersionFileName(const std::string& packageName);
std::string ManifestFileName(const std::string& packageName, const std::string& version);
std::string SignatureFileName(const std::string& packageName, const std::string& version);

// Extension of bundle files written by the packer.
inline constexpr const char* BundleExtension = ".bundle";

}  // namespace Engine::Bundles::PackageFiles
