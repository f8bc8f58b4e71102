#include "tools/devhost/StaticMount.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace DevHostTool {

StaticMount StaticMount::FromJson(const nlohmann::json& json, const std::filesystem::path& baseDir) {
    StaticMount mount;
    try {
        mount.urlPrefix = json.at("urlPrefix").get<std::string>();
        mount.dir = json.at("dir").get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("static mount: ") + error.what());
    }
    if (!mount.urlPrefix.starts_with('/')) throw std::invalid_argument("static mount: urlPrefix must start with /");
    if (!mount.urlPrefix.ends_with('/')) mount.urlPrefix += '/';
    if (mount.dir.is_relative()) mount.dir = baseDir / mount.dir;
    return mount;
}

}  // namespace DevHostTool
