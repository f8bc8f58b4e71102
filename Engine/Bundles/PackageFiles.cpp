#include "Engine/Bundles/PackageFiles.h"

namespace Engine::Bundles::PackageFiles {

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

std::string VersionFileName(const std::string& packageName) { return packageName + ".version"; }

std::string ManifestFileName(const std::string& packageName, const std::string& version) {
    return packageName + "_" + version + ".manifest";
}

std::string SignatureFileName(const std::string& packageName, const std::string& version) {
    return ManifestFileName(packageName, version) + ".sig";
}

}  // namespace Engine::Bundles::PackageFiles
