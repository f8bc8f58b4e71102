#pragma once
// What a web request uploads: the bytes and the content type they are sent
// under. The factories give the common encodings; a multipart form builds
// one through MultipartForm.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

struct RequestBody {
    std::vector<std::uint8_t> Bytes;
    // Sent as the Content-Type header unless the request sets its own; empty
    // sends no Content-Type at all.
    std::string ContentType;

    static RequestBody Raw(std::vector<std::uint8_t> bytes, std::string contentType = {});
    static RequestBody Text(std::string_view text, std::string contentType = "text/plain; charset=utf-8");
    // The fields percent-encoded as "name=value" pairs joined by "&", under
    // "application/x-www-form-urlencoded".
    static RequestBody Form(const std::vector<std::pair<std::string, std::string>>& fields);
};

// Percent-encodes every byte of UTF-8 text but the unreserved characters
// (letters, digits, "-", ".", "_", "~").
std::string UrlEncode(std::string_view text);

}  // namespace Engine
