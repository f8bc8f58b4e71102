/*
 * Converts between spaced hex text and raw bytes, and serialises messages deterministically, so
 * tests can compare wire bytes with readable goldens.
 */
#pragma once
// Hex text <-> bytes for the protocol tests: goldens read as "18 05 20 01".

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace ProtocolTest {

inline std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (std::isspace(static_cast<unsigned char>(hex[i]))) continue;
        // Takes two digits and the extra increment steps over the second. A lone last digit counts
        // as a whole byte, and text that is not hex makes stoi throw.
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
        ++i;
    }
    return bytes;
}

inline std::string ToHex(std::string_view bytes) {
    std::string hex;
    char part[4];
    for (unsigned char b : bytes) {
        std::snprintf(part, sizeof part, hex.empty() ? "%02x" : " %02x", b);
        hex += part;
    }
    return hex;
}

// Map entries in key order, so goldens with several entries are stable.
inline std::string Encode(const google::protobuf::MessageLite& message) {
    std::string bytes;
    {
        // The inner block destroys both streams before the return, because buffered output reaches
        // the string only then.
        google::protobuf::io::StringOutputStream stream(&bytes);
        google::protobuf::io::CodedOutputStream out(&stream);
        out.SetSerializationDeterministic(true);
        message.SerializeToCodedStream(&out);
    }
    return bytes;
}

}  // namespace ProtocolTest
