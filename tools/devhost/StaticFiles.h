#pragma once
// Serves files from the configured folders for GET and HEAD, with the
// validators (ETag, Last-Modified) and byte ranges a resuming downloader uses:
// 200 with "Accept-Ranges: bytes", 206 with "Content-Range", 416 with
// "Content-Range: bytes */size".
//
// Only files inside a mount's folder are served: ".." segments, and links that
// lead out of the folder, are not found.
//
// Thread safety: immutable after construction; Serve may run on any thread.
#include <httplib.h>

#include <optional>
#include <vector>

#include "tools/devhost/StaticMount.h"

namespace DevHostTool {

class StaticFiles {
public:
    explicit StaticFiles(std::vector<StaticMount> mounts);

    // Answers the request; false when no mount holds the path.
    bool Serve(const httplib::Request& request, httplib::Response& response) const;

private:
    std::optional<std::filesystem::path> Resolve(const std::string& urlPath) const;

    std::vector<StaticMount> _mounts;  // longest prefix first
};

}  // namespace DevHostTool
