/*
 * Builds request bodies as bytes paired with a content type: Raw moves the bytes in, Text copies
 * them, and Form joins its encoded pairs and hands them to Text.
 */
#include "Engine/Net/RequestBody.h"

#include <curl/curl.h>

#include <memory>
#include <new>

namespace Engine {

RequestBody RequestBody::Raw(std::vector<std::uint8_t> bytes, std::string contentType) {
    return {std::move(bytes), std::move(contentType)};
}

RequestBody RequestBody::Text(std::string_view text, std::string contentType) {
    return {{text.begin(), text.end()}, std::move(contentType)};
}

RequestBody RequestBody::Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string encoded;
    for (const auto& [name, value] : fields) {
        // Each pair adds at least "=", so encoded is empty only before the first. The fields a: 1
        // and b: "x y" give "a=1&b=x%20y".
        if (!encoded.empty()) encoded += '&';
        encoded += UrlEncode(name);
        encoded += '=';
        encoded += UrlEncode(value);
    }
    return Text(encoded, "application/x-www-form-urlencoded");
}

std::string UrlEncode(std::string_view text) {
    // The handle argument is ignored by this libcurl; the escaping is RFC 3986's.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    if (!escaped) throw std::bad_alloc();
    // The text is copied into the returned string before curl_free releases curl's buffer.
    return escaped.get();
}

}  // namespace Engine
