#pragma once
// A folder served under a URL prefix: the version file on the object-storage
// host and the content packages on the content host are plain files.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace DevHostTool {

struct StaticMount {
    std::string urlPrefix;  // starts and ends with "/"
    std::filesystem::path dir;

    // JSON form {"urlPrefix": "/cdn/", "dir": "content"}; a relative dir is
    // taken from baseDir. A dir that starts with "{build}/" is taken from the
    // build tree the devhost was built in, so that each preset's devhost
    // serves what that preset packed. std::invalid_argument when malformed.
    static StaticMount FromJson(const nlohmann::json& json, const std::filesystem::path& baseDir);

    // The build tree the devhost was built in.
    static std::filesystem::path BuildDir();
};

}  // namespace DevHostTool
