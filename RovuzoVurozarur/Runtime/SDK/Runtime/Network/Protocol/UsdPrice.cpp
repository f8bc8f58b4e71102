#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/UsdPrice.h"

#include <limits>
#include <string>

namespace DadodeZOZ::API::UsdPrice {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as significant digits times a power of ten.
struct Decimal {
    bool negative = false;
    std::string digits;  // without leading zeros; empty for zero
    long long exponent = 0;
};

std::optional<Decimal> ParseDecimal(std::string_view text) {
    // Exponents beyond this move any 64-bit amount out of range or to zero.
    constexpr long long kExponentLimit = 1'000'000;
    Decimal number;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';
    bool anyDigit = false;
    bool inFraction = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (IsDigit(c)) {
            anyDigit = true;
            if (c != '0' || !number.digits.empty()) number.digits += c;
            if (inFraction) --number.exponent;
        } else {
            break;
        }
    }
    // Leading zeros are left out of the digits but a fraction's still count in
    // the exponent: 0.05 is digits "5", exponent -2.
    if (!anyDigit) return std::nullopt;
    if (at < text.size()) {
        if (text[at] != 'e' && text[at] != 'E') return std::nullopt;
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        if (at == text.size()) return std::nullopt;
        long long exponent = 0;
        for (; at < text.size(); ++at) {
            if (!IsDigit(text[at])) return std::nullopt;
            if (exponent < kExponentLimit) exponent = exponent * 10 + (text[at] - '0');
        }
        number.exponent += negativeExponent ? -exponent : exponent;
    }
    return number;
}

}  // namespace

std::optional<std::int64_t> ToCents(std::string_view priceText) {
    const std::optional<Decimal> number = ParseDecimal(priceText);
    if (!number) return std::nullopt;
    // cents = digits * 10^(exponent + 2), cut toward zero.
    const long long shift = number->exponent + 2;
    const long long kept = static_cast<long long>(number->digits.size()) + shift;
    if (number->digits.empty() || kept <= 0) return 0;
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t limit = number->negative ? kLimit + 1 : kLimit;
    std::uint64_t cents = 0;
    for (long long i = 0; i < kept; ++i) {
        const int digit = i < static_cast<long long>(number->digits.size()) ? number->digits[i] - '0' : 0;
        if (cents > (limit - digit) / 10) return std::nullopt;
        cents = cents * 10 + digit;
    }
    if (number->negative) return static_cast<std::int64_t>(0 - cents);
    return static_cast<std::int64_t>(cents);
}

}  // namespace DadodeZOZ::API::UsdPrice
