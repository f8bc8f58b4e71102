#include "Engine/Core/Base64.h"

#include <openssl/evp.h>

namespace Engine::Base64 {

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Number of "=" at the end of a well-formed text, or -1 when `text` is not
// made of whole groups of alphabet characters with at most two closing "=".
int Padding(std::string_view text) {
    if (text.size() % 4 != 0) return -1;
    int padding = 0;
    while (padding < 2 && padding < static_cast<int>(text.size()) && text[text.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!InAlphabet(text[i])) return -1;
    }
    return padding;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string Encode(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return text;
    // EVP_EncodeBlock writes the terminating NUL past the last group.
    text.resize(text.size() + 1);
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), Bytes(bytes), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::string> Decode(std::string_view text) {
    const int padding = Padding(text);
    if (padding < 0) return std::nullopt;
    if (text.empty()) return std::string();
    std::string bytes(text.size() / 4 * 3 + 1, '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), Bytes(text), static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    bytes.resize(static_cast<std::size_t>(decoded - padding));
    return bytes;
}

}  // namespace Engine::Base64
