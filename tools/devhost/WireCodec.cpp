/*
 * Converts between HTTP bodies and plain message bytes with one key, derived from the secret at
 * construction. Inbound bodies are deciphered, then unpacked; outbound ones are packed, then
 * enciphered, since cipher text hardly compresses. Each direction decides on compression
 * separately: the request's own flag rules its body, its Accept-Encoding the answer.
 */
#include "tools/devhost/WireCodec.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "tools/devhost/Gzip.h"

namespace DevHostTool {
namespace {

using DadodeZOZ::Save::AesGcmCipher;

std::string Lower(std::string text) {
    // Taking unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool AcceptsGzip(const httplib::Request& request) {
    return Lower(request.get_header_value("Accept-Encoding")).find("gzip") != std::string::npos;
}

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

WireCodec::WireCodec(std::string_view secret) : _key(DadodeZOZ::Save::KeyFromSecret(secret)) {}

std::vector<std::uint8_t> WireCodec::OpenRequest(const httplib::Request& request) const {
    const auto* blob = reinterpret_cast<const std::uint8_t*>(request.body.data());
    std::vector<std::uint8_t> plain = AesGcmCipher::Decrypt({blob, request.body.size()}, _key);
    // A missing header reads as empty, so the deciphered bytes are returned as they are.
    if (Lower(request.get_header_value("x-content-encoding")) != "gzip") return plain;
    auto unpacked = Gzip::Decompress(plain);
    if (!unpacked) throw std::invalid_argument("request body flagged gzip is not a gzip stream");
    return std::move(*unpacked);
}

void WireCodec::WriteAnswer(const httplib::Request& request, const WireAnswer& answer,
                            httplib::Response& response) const {
    // Refusals are sent with HTTP status 200 too; the outcome travels in x-err-code.
    response.status = 200;
    response.set_header("x-server-time", std::to_string(NowMilliseconds()));
    response.set_header("x-err-code", std::to_string(answer.errCode));
    response.set_header("x-err-msg", answer.errMsg);
    // No body leaves the HTTP body empty, while a present but empty one is still enciphered.
    if (!answer.body) return;

    std::vector<std::uint8_t> plain = *answer.body;
    if (AcceptsGzip(request) && plain.size() >= CompressMinBytes) {
        auto packed = Gzip::Compress(plain);
        // When packing fails or saves nothing, the bytes stay plain and unflagged; flag and packed
        // bytes must change together, or the receiver would misread the body.
        if (packed && packed->size() < plain.size()) {
            plain = std::move(*packed);
            response.set_header("x-content-encoding", "gzip");
        }
    }
    const std::vector<std::uint8_t> blob = AesGcmCipher::Encrypt(plain, _key);
    // Octet-stream: the server never applies its own HTTP compression to it.
    response.set_content(reinterpret_cast<const char*>(blob.data()), blob.size(), "application/octet-stream");
}

}  // namespace DevHostTool
