/*
 * Writes bytes from OpenSSL's secure generator as two hex digits each, high half first: 0x3f
 * becomes "3f", and 16 bytes add 32 characters.
 */
#include "tools/devhost/RandomId.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace DevHostTool {

std::string RandomId(std::string_view prefix, std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    // Without this check a failure could yield a predictable id from the zero-filled buffer.
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        throw std::runtime_error("the secure random source failed");
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string id(prefix);
    for (unsigned char byte : random) {
        id += Digits[byte >> 4];
        id += Digits[byte & 0xF];
    }
    return id;
}

}  // namespace DevHostTool
