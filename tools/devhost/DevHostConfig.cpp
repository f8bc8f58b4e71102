/*
 * Turns the JSON configuration into a checked DevHostConfig, or throws std::invalid_argument with
 * the reason. LoadFile reads and parses the file, then hands the tree to FromJson. There absent
 * keys take defaults, StaticMount and FaultRule parse their own entries, and the port range and
 * the prices are checked last.
 */
#include "tools/devhost/DevHostConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/UsdPrice.h"

namespace DevHostTool {

DevHostConfig DevHostConfig::FromJson(const nlohmann::json& json, const std::filesystem::path& baseDir) {
    if (!json.is_object()) throw std::invalid_argument("the configuration must be a JSON object");
    DevHostConfig config;
    try {
        config.port = json.value("port", 0);
        for (const auto& mount : json.value("static", nlohmann::json::array())) {
            config.staticMounts.push_back(StaticMount::FromJson(mount, baseDir));
        }
        config.secrets = json.value("secrets", std::map<std::string, std::string>{});
        config.catalogue = json.value("catalogue", std::map<std::string, std::string>{});
        for (const auto& rule : json.value("faults", nlohmann::json::array())) {
            config.faults.push_back(FaultRule::FromJson(rule));
        }
    } catch (const nlohmann::json::exception& error) {
        // A value of the wrong JSON type raises the library's own exception type, so it is turned
        // into the one that callers are promised.
        throw std::invalid_argument(std::string("configuration: ") + error.what());
    }
    if (config.port < 0 || config.port > 65535) throw std::invalid_argument("configuration: port out of range");
    for (const auto& [product, price] : config.catalogue) {
        // The cents are dropped: the conversion only proves the text, which stays in the catalogue
        // as written.
        if (!DadodeZOZ::API::UsdPrice::ToCents(price)) {
            throw std::invalid_argument("configuration: the price of " + product + " is not a decimal number");
        }
    }
    return config;
}

DevHostConfig DevHostConfig::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read " + file.string());
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw std::invalid_argument(file.string() + " is not JSON");
    // Made absolute first, because a bare file name has an empty parent path.
    return FromJson(json, std::filesystem::absolute(file).parent_path());
}

}  // namespace DevHostTool
