/*
 * Turns a JSON mount entry into a slash-bounded URL prefix and a folder path, without checking
 * that the folder exists.
 */
#include "tools/devhost/StaticMount.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace DevHostTool {

namespace {

constexpr std::string_view kBuildPrefix = "{build}/";

}  // namespace

StaticMount StaticMount::FromJson(const nlohmann::json& json, const std::filesystem::path& baseDir) {
    StaticMount mount;
    try {
        mount.urlPrefix = json.at("urlPrefix").get<std::string>();
        mount.dir = json.at("dir").get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("static mount: ") + error.what());
    }
    if (!mount.urlPrefix.starts_with('/')) throw std::invalid_argument("static mount: urlPrefix must start with /");
    // The closing slash makes the prefix match whole segments: "/cdn" becomes "/cdn/", which does
    // not match "/cdn2/x".
    if (!mount.urlPrefix.ends_with('/')) mount.urlPrefix += '/';
    const std::string dir = mount.dir.string();
    // This test must precede the relative one, because "{build}/packs" is itself a relative path.
    // An absolute dir passes both and stays as given.
    if (dir.starts_with(kBuildPrefix)) {
        mount.dir = BuildDir() / dir.substr(kBuildPrefix.size());
    } else if (mount.dir.is_relative()) {
        mount.dir = baseDir / mount.dir;
    }
    return mount;
}

std::filesystem::path StaticMount::BuildDir() { return DEVHOST_BUILD_DIR; }

}  // namespace DevHostTool
