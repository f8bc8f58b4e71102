#pragma once
// SDKUtil text values: emptiness, booleans and numbers read leniently from
// settings, server fields and game data. Reading never fails: a text that
// does not parse, or whose number does not fit the type, gives false or 0.
//
// Numbers follow the invariant rules whatever the process's locale: "." is
// the decimal point, "," the thousands separator, "+" and "-" the signs,
// "¤" the currency symbol, and white space is blank, tab, line feed,
// vertical tab, form feed or carriage return.
//
//   ToByte                 white space and a leading sign around the digits
//   ToSbyte ... ToULong    also a trailing sign, thousands separators after
//                          the first digit, and a decimal point followed by
//                          zeros only ("1,234" and "12.00" read, "12.5" gives 0)
//   ToFloat                white space, a leading sign, a decimal point and an
//                          exponent; no thousands separators ("1,5" gives 0)
//   ToDouble               every form: signs on either side, parentheses for a
//                          negative number, thousands separators, decimal
//                          point, exponent, currency symbol
// ToFloat and ToDouble also read "Infinity", "-Infinity" and "NaN"; a finite
// text beyond the type's range gives 0.
//
// Thread safety: pure functions; any thread.
#include <cstdint>
#include <string_view>

namespace DadodeZOZ::Core::SDKUtil {

// True for an empty text and for exactly "none" ("None" is not empty).
bool IsEmptyString(std::string_view s);
// True or false for the words true and false in any letter case, with
// surrounding white space; false for anything else.
bool ToBool(std::string_view input);

std::uint8_t ToByte(std::string_view input);
std::int8_t ToSbyte(std::string_view input);
std::int16_t ToShort(std::string_view input);
std::uint16_t ToUShort(std::string_view input);
std::int32_t ToInt(std::string_view input);
std::uint32_t ToUInt(std::string_view input);
std::int64_t ToLong(std::string_view input);
std::uint64_t ToULong(std::string_view input);
float ToFloat(std::string_view input);
double ToDouble(std::string_view input);

}  // namespace DadodeZOZ::Core::SDKUtil
