#pragma once
// Text forms of numbers under a format specifier, with the "en-US" rules the
// process runs under ('.' decimal point, ',' groups of three, "n%" percent),
// never the C locale.
//
// Standard specifiers are one letter and an optional precision:
//   D (integers: digits, zero-padded), X/x (integers: hexadecimal of the
//   type's width), F (fixed, 2 decimals by default), N (F with groups),
//   P (times 100 with "%"), E/e (scientific, 6 decimals, 3-digit exponent),
//   G/g (general; shortest round-trip text for floats), R (floats: shortest).
// Anything else is a custom pattern: '0' and '#' digit placeholders, one '.',
// ',' for groups (between placeholders) or division by 1000 (before the
// point), '%' and '‰', quoted or backslash-escaped literals, and up to three
// ';' sections (positive and zero, negative, zero).
//
// Fractions round to the nearest representable result, ties to even digit for
// floats (as the exact binary value decides) and away from zero for integers.
// An unknown standard specifier throws Engine::FormatException.
#include <cstdint>
#include <string>
#include <string_view>

namespace RovuzoVurozarur::Utility::Text {

// `byteWidth` is the size of the source type, for the hexadecimal form of
// negative values (two's complement in that width).
void AppendSigned(std::string& out, std::int64_t value, int byteWidth, std::string_view specifier);
void AppendUnsigned(std::string& out, std::uint64_t value, int byteWidth, std::string_view specifier);
void AppendSingle(std::string& out, float value, std::string_view specifier);
void AppendDouble(std::string& out, double value, std::string_view specifier);

}  // namespace RovuzoVurozarur::Utility::Text
