#pragma once
// US-dollar prices of the payment messages, read exactly.
//
// `Payment.price_us` is decimal text ("0.29"). The player's revenue counter
// counts whole cents, growing by the price times 100 cut to a whole number.
// Taking that product through a binary floating-point number loses a cent on
// ordinary prices (0.29 * 100 is 28.999...), so the text is read as the
// exact decimal it is and cut toward zero only at the cent.
//
// Accepted text: the decimal number forms a floating-point parser reads,
// without locale: an optional sign, digits with an optional "." and an
// optional exponent ("1.99", ".5", "2.", "-0.30", "1.5e1").
//
// Threading: pure function; any thread.

#include <cstdint>
#include <optional>
#include <string_view>

namespace DadodeZOZ::API::UsdPrice {

/// Whole cents of `priceText`, cut toward zero; nothing when the text is not
/// a decimal number or the cents do not fit 64 bits.
std::optional<std::int64_t> ToCents(std::string_view priceText);

}  // namespace DadodeZOZ::API::UsdPrice
