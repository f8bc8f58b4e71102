#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), the text
// form in which the stored protocol messages, the analytics queue, the
// experiment records and the enciphered texts are kept.
//
// Decoding is strict: stored texts come from outside the program, and
// anything but a canonical encoding (wrong length, a character outside the
// alphabet, padding in the middle, whitespace) is refused rather than half
// read.
//
// Threading: pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Base64 {

std::string Encode(std::string_view bytes);

/// The bytes of `text`, or nothing when `text` is not standard Base64.
std::optional<std::string> Decode(std::string_view text);

}  // namespace Engine::Base64
