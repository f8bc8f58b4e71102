/*
 * Turns text into numbers in two stages. Scan checks the text against a set of allowed parts and
 * splits it into sign, digit strings and exponent; ToInteger or ToFloating then builds the value
 * and applies the limits of the target type. The public functions differ only in the type and the
 * set of parts they pass on. A rejected text travels as an empty optional and becomes 0 at the
 * end, so callers cannot tell it from a real zero.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TextValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "Engine/Core/Ascii.h"

namespace DadodeZOZ::Core::SDKUtil {

namespace {

// Which parts of a number text are allowed.
enum Allow : unsigned {
    LeadingWhite = 1u << 0,
    TrailingWhite = 1u << 1,
    LeadingSign = 1u << 2,
    TrailingSign = 1u << 3,
    Parentheses = 1u << 4,
    DecimalPoint = 1u << 5,
    Thousands = 1u << 6,
    Exponent = 1u << 7,
    CurrencySymbol = 1u << 8,
};

constexpr unsigned kIntegerForm = LeadingWhite | TrailingWhite | LeadingSign;
// No Exponent here or in kIntegerForm, which is why ToInteger can ignore the scanned exponent:
// "1e3" leaves "e3" over and gives 0.
constexpr unsigned kNumberForm = kIntegerForm | TrailingSign | DecimalPoint | Thousands;
constexpr unsigned kFloatForm = kIntegerForm | DecimalPoint | Exponent;
constexpr unsigned kAnyForm = kNumberForm | Parentheses | Exponent | CurrencySymbol;

// Two bytes in UTF-8, so it is matched as a prefix and skipped by its size, not compared with one
// char.
constexpr std::string_view kCurrencySymbol = "\xC2\xA4";  // "¤"
// Beyond any exponent a double can show; keeps the exponent from overflowing.
constexpr std::int64_t kExponentCap = 100000;

bool IsWhite(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The parts of a number without separators or point: "-1,234.50e2" becomes negative, "1234", "50"
// and 2. Digits stay text, so their count is not limited before the target type is known.
struct ScannedNumber {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    std::int64_t exponent = 0;
};

// Reads the whole text as one number of the allowed form; none when any
// character is left over or no digit was found.
std::optional<ScannedNumber> Scan(std::string_view text, unsigned allow) {
    ScannedNumber number;
    std::size_t p = 0;
    // One flag covers a leading sign, an opening parenthesis and a trailing sign, so a number
    // takes at most one of them: "+5-" and "(-5)" are both rejected.
    bool sign = false, parentheses = false, currency = false;
    // Cleared by the first symbol, before or after the digits, so a second one is left over and
    // the text is rejected.
    bool currencyAllowed = (allow & CurrencySymbol) != 0;
    auto currencyAt = [&](std::size_t at) { return currencyAllowed && text.substr(at).starts_with(kCurrencySymbol); };

    while (p < text.size()) {
        const char ch = text[p];
        // White space may not follow a sign, unless a currency symbol came with it.
        if (IsWhite(ch) && (allow & LeadingWhite) && !(sign && !currency)) {
            ++p;
        } else if ((allow & LeadingSign) && !sign && (ch == '+' || ch == '-')) {
            sign = true;
            number.negative = ch == '-';
            ++p;
        } else if ((allow & Parentheses) && !sign && ch == '(') {
            sign = parentheses = number.negative = true;
            ++p;
        } else if (currencyAt(p)) {
            currency = true;
            currencyAllowed = false;
            p += kCurrencySymbol.size();
        } else {
            break;
        }
    }

    bool digits = false, decimal = false;
    while (p < text.size()) {
        const char ch = text[p];
        if (IsDigit(ch)) {
            digits = true;
            (decimal ? number.fractionDigits : number.integerDigits) += ch;
        } else if ((allow & DecimalPoint) && !decimal && ch == '.') {
            decimal = true;
        } else if (!((allow & Thousands) && digits && !decimal && ch == ',')) {
            break;
        }
        ++p;
    }
    if (!digits) return std::nullopt;

    if ((allow & Exponent) && p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        // The exponent is read with its own index, and p moves only once a digit is found. For
        // "5e+" p stays on the "e", so the final check rejects the text.
        std::size_t q = p + 1;
        bool negativeExponent = false;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) negativeExponent = text[q++] == '-';
        if (q < text.size() && IsDigit(text[q])) {
            std::int64_t exponent = 0;
            for (; q < text.size() && IsDigit(text[q]); ++q)
                exponent = std::min(exponent * 10 + (text[q] - '0'), kExponentCap);
            number.exponent = negativeExponent ? -exponent : exponent;
            p = q;
        }  // else the "e" is not an exponent and is left over
    }

    while (p < text.size()) {
        const char ch = text[p];
        if (IsWhite(ch) && (allow & TrailingWhite)) {
            ++p;
        } else if ((allow & TrailingSign) && !sign && (ch == '+' || ch == '-')) {
            sign = true;
            number.negative = ch == '-';
            ++p;
        } else if (parentheses && ch == ')') {
            parentheses = false;
            ++p;
        } else if (currencyAt(p)) {
            currencyAllowed = false;
            p += kCurrencySymbol.size();
        } else {
            break;
        }
    }
    // An opening parenthesis still unmatched, as in "(5", fails here even though every character
    // was read.
    if (parentheses || p != text.size()) return std::nullopt;
    return number;
}

// Gathers the digits in 64 unsigned bits first and checks the range of T afterwards, so one loop
// serves every width. Meant for forms without an exponent, as the scanned exponent is not applied.
template <class T>
T ToInteger(std::string_view text, unsigned allow) {
    const auto number = Scan(text, allow);
    if (!number || number->fractionDigits.find_first_not_of('0') != std::string::npos) return 0;
    std::uint64_t magnitude = 0;
    for (char digit : number->integerDigits) {
        const auto value = static_cast<std::uint64_t>(digit - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. At
        // 1844674407370955161 a next digit 5 still fits and gives the 64-bit maximum; a 6 returns
        // 0.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - value) / 10) return 0;
        magnitude = magnitude * 10 + value;
    }
    // Leaves early so that the magnitude - 1 below cannot wrap.
    if (magnitude == 0) return 0;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if constexpr (std::is_signed_v<T>) {
        // The negative side reaches one further: for int8_t 128 passes with a minus sign and fails
        // without.
        if (magnitude > kMax + (number->negative ? 1 : 0)) return 0;
        // Negates one less and then subtracts 1, because the lowest int64_t has no positive
        // counterpart. For "-128" this is -127 - 1.
        return number->negative ? static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1)
                                : static_cast<T>(magnitude);
    } else {
        if (number->negative || magnitude > kMax) return 0;
        return static_cast<T>(magnitude);
    }
}

// Matches the words in exact letter case after trimming; "infinity" or "+Infinity" gives none.
template <class T>
std::optional<T> NamedValue(std::string_view text) {
    text = Engine::Ascii::Trim(text);
    if (text == "Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    return std::nullopt;
}

// Rebuilds the scanned parts as plain text for std::from_chars, which ignores the locale but knows
// no separators, parentheses or currency symbol. "(1,234.5)" becomes "-1234.5e0" and ".5" becomes
// "0.5e0". Parsing directly as T rounds only once.
template <class T>
T ToFloating(std::string_view text, unsigned allow) {
    const auto number = Scan(text, allow);
    // Words have no digits, so Scan turns them down and they are looked up here; other rejected
    // text ends as 0.
    if (!number) return NamedValue<T>(text).value_or(0);
    std::string plain;
    plain.reserve(number->integerDigits.size() + number->fractionDigits.size() + 24);
    if (number->negative) plain += '-';
    plain += number->integerDigits.empty() ? "0" : number->integerDigits;
    plain += '.';
    plain += number->fractionDigits;
    plain += 'e';
    plain += std::to_string(number->exponent);
    T value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A result out of range, such as "1e999", arrives as an error and gives 0, so infinity comes
    // only from the words.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return 0;
    return value;
}

}  // namespace

bool IsEmptyString(std::string_view s) { return s.empty() || s == "none"; }

bool ToBool(std::string_view input) { return Engine::Ascii::EqualIgnoringCase(Engine::Ascii::Trim(input), "true"); }

std::uint8_t ToByte(std::string_view input) { return ToInteger<std::uint8_t>(input, kIntegerForm); }
std::int8_t ToSbyte(std::string_view input) { return ToInteger<std::int8_t>(input, kNumberForm); }
std::int16_t ToShort(std::string_view input) { return ToInteger<std::int16_t>(input, kNumberForm); }
std::uint16_t ToUShort(std::string_view input) { return ToInteger<std::uint16_t>(input, kNumberForm); }
std::int32_t ToInt(std::string_view input) { return ToInteger<std::int32_t>(input, kNumberForm); }
std::uint32_t ToUInt(std::string_view input) { return ToInteger<std::uint32_t>(input, kNumberForm); }
std::int64_t ToLong(std::string_view input) { return ToInteger<std::int64_t>(input, kNumberForm); }
std::uint64_t ToULong(std::string_view input) { return ToInteger<std::uint64_t>(input, kNumberForm); }
float ToFloat(std::string_view input) { return ToFloating<float>(input, kFloatForm); }
// The only reader that accepts parentheses and the currency symbol: "(¤5)" gives -5.
double ToDouble(std::string_view input) { return ToFloating<double>(input, kAnyForm); }

}  // namespace DadodeZOZ::Core::SDKUtil
