/*
 * Turns a protobuf message into an encrypted body and back, with two functions that mirror each
 * other. Packing compresses before it encrypts, because ciphertext leaves gzip nothing to shrink;
 * opening undoes the steps in reverse. Both sides need the same key, and the compressed flag has
 * to travel beside the blob, since opening relies on its argument to know whether to unpack.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/WireBody.h"

#include <limits>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::Network::WireBody {

using Save::AesGcmCipher;

Packed Pack(const google::protobuf::Message& message, bool enableCompression, std::span<const std::uint8_t> key) {
    const std::size_t size = message.ByteSizeLong();
    // The protobuf array calls take their length as an int, so a larger size would be narrowed to
    // a wrong count by the cast below.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Engine::ArgumentException("message " + message.GetTypeName() + " is too large to encode");
    }
    std::vector<std::uint8_t> encoded(size);
    if (!message.SerializeToArray(encoded.data(), static_cast<int>(size))) {
        throw Engine::ArgumentException("message " + message.GetTypeName() + " could not be encoded");
    }
    Packed packed;
    std::vector<std::uint8_t> compressed;
    // The gzip bytes come back through the second argument. Flag and swap belong together: one
    // without the other would make the receiver parse gzip bytes or unpack plain ones.
    if (enableCompression && NetworkCompressionUtil::ShouldCompress(encoded, compressed)) {
        packed.compressed = true;
        encoded.swap(compressed);
    }
    packed.blob = AesGcmCipher::Encrypt(encoded, key);
    return packed;
}

void Open(std::span<const std::uint8_t> blob, bool gunzip, std::span<const std::uint8_t> key,
          google::protobuf::Message& message) {
    std::vector<std::uint8_t> plain;
    try {
        plain = AesGcmCipher::Decrypt(blob, key);
    } catch (const std::exception& error) {
        Engine::Console::Error(std::string("Decrypt failed: ") + error.what());
        throw;
    }
    if (gunzip) {
        if (auto unpacked = NetworkCompressionUtil::Decompress(plain)) plain.swap(*unpacked);
    }
    if (plain.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        !message.ParseFromArray(plain.data(), static_cast<int>(plain.size()))) {
        throw Engine::FormatException("the response body is not an encoded " + message.GetTypeName());
    }
}

}  // namespace DadodeZOZ::Network::WireBody
