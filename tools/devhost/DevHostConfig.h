#pragma once
// The devhost's configuration, one JSON file:
//
//   {
//     "port": 0,                                    // 0: any free port
//     "static": [{"urlPrefix": "/", "dir": "storage"}],
//     "secrets": {"backend": "…", "experiment": "…"},
//     "catalogue": {"com.example.coins": "0.99"},   // product id -> US-dollar price
//     "faults": [{"path": "/x", "status": 503}]     // see FaultRule
//   }
//
// Relative folders are taken from the file's own folder; a folder that starts
// with "{build}/" from the build tree the devhost was built in (its packed
// content, see StaticMount). Secrets are the
// service secrets of the shell's configuration, named so that each wire
// handler says under which one its exchange is enciphered. The catalogue is
// what the payment service sells, each price the decimal text it answers.
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "tools/devhost/FaultRule.h"
#include "tools/devhost/StaticMount.h"

namespace DevHostTool {

struct DevHostConfig {
    int port = 0;
    std::vector<StaticMount> staticMounts;
    std::map<std::string, std::string> secrets;
    std::map<std::string, std::string> catalogue;
    std::vector<FaultRule> faults;

    // std::invalid_argument with the reason when malformed.
    static DevHostConfig FromJson(const nlohmann::json& json, const std::filesystem::path& baseDir);
    static DevHostConfig LoadFile(const std::filesystem::path& file);
};

}  // namespace DevHostTool
