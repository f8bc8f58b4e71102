#pragma once
// What a file download's response said about the file: its status code and
// the headers a caller needs to resume the download later or to tell a
// partial answer (206 with a Content-Range) from a whole one. Taken from a
// request at the moment it is built; an immutable value.
#include <cstdint>
#include <optional>
#include <string>

namespace Engine {
class WebRequest;
}

namespace RovuzoVurozarur::Utility::Http {

struct FileDownloadResponse {
    // 0 while no response has arrived.
    std::int64_t StatusCode = 0;
    // The headers "ETag", "Last-Modified", "Content-Range" and
    // "Content-Length"; none when the response has no such header.
    std::optional<std::string> ETag;
    std::optional<std::string> LastModified;
    std::optional<std::string> ContentRange;
    std::optional<std::string> ContentLength;

    static FileDownloadResponse From(const Engine::WebRequest& request);
};

}  // namespace RovuzoVurozarur::Utility::Http
