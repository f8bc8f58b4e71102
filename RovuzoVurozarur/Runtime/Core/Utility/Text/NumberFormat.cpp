/*
 * Turns numbers into text under a format specifier and appends it to the caller's string. The
 * entry points at the end pack a value into a Number, and AppendNumber chooses between a standard
 * letter and a custom pattern. Apart from the D and X forms, finite values then become a Decimal,
 * so rounding, percent scaling and digit output work on decimal digits and not on binary
 * arithmetic. A custom pattern is walked twice: Analyse counts placeholders and scaling, because
 * rounding and right alignment depend on the totals, and AppendSection then writes the text.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "Engine/Core/Exception.h"

namespace RovuzoVurozarur::Utility::Text {
namespace {

// Highest precision a standard specifier may give. ParseStandard stops as soon as it is passed, so
// the running value cannot overflow, and FloatSignificant is asked for at most 100 digits.
constexpr int kMaxPrecision = 99;
// Fractional digits asked of the float conversion; beyond this many, padding
// zeros stand in (no format of the system comes near it).
constexpr int kMaxFloatDecimals = 400;

[[noreturn]] void ThrowBadSpecifier(std::string_view specifier) {
    throw Engine::FormatException("Format specifier '" + std::string(specifier) + "' is invalid.");
}

// value = 0.d1 d2 d3 ... x 10^scale; zero has no digits. Large enough for the
// exact fixed form of any double at kMaxFloatDecimals.
struct Decimal {
    // May stay true when no digits are left, as for -0.0 or a small negative rounded away;
    // AppendSign drops the sign then.
    bool negative = false;
    // Position of the decimal point relative to the first digit: 12.5 is "125" with scale 2, and
    // 0.00125 is "125" with scale -2.
    int scale = 0;
    int count = 0;
    // Not initialised, so only the first `count` entries hold digits.
    std::array<char, 320 + kMaxFloatDecimals> digits;

    bool IsZero() const { return count == 0; }
    // Positions on either side of the stored digits read as zero. The writers rely on this for
    // zeros right after the point (negative index) and for trailing zeros that Normalise removed.
    char DigitAt(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }

    // Strips zeros at both ends. Each leading zero dropped lowers the scale by one, so "000123"
    // with scale 1 becomes "123" with scale -2; trailing zeros can go without touching the scale.
    void Normalise() {
        int lead = 0;
        while (lead < count && digits[lead] == '0') ++lead;
        if (lead > 0) {
            std::copy(digits.begin() + lead, digits.begin() + count, digits.begin());
            count -= lead;
            scale -= lead;
        }
        while (count > 0 && digits[count - 1] == '0') --count;
        // Gives zero a single form. A leftover scale would make AppendIntegral print several zeros
        // for it.
        if (count == 0) scale = 0;
    }
};

// Reads "[-]ddd[.ddd][e(+|-)xx]" as std::to_chars writes it.
Decimal ParseChars(const char* begin, const char* end) {
    Decimal d;
    const char* p = begin;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    int integral = 0;
    bool point = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        d.digits[d.count++] = *p;
        if (!point) ++integral;
    }
    int exponent = 0;
    if (p < end) {  // 'e', a sign, digits
        // The exponent sign is present even when positive, and std::from_chars does not accept
        // '+', so the sign is read here and the digits start two characters after 'e'.
        bool negativeExponent = p[1] == '-';
        std::from_chars(p + 2, end, exponent);
        if (negativeExponent) exponent = -exponent;
    }
    // "1.25e+03" has one integral digit and exponent 3, giving "125" with scale 4.
    d.scale = integral + exponent;
    d.Normalise();
    return d;
}

template <class F>
Decimal FloatFixed(F value, int decimals) {
    char buffer[sizeof(Decimal::digits) + 8];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                           std::min(decimals, kMaxFloatDecimals));
    return ParseChars(buffer, r.ptr);
}

template <class F>
Decimal FloatSignificant(F value, int digits) {
    char buffer[160];
    // The precision of the scientific form counts digits after the point, hence one less than the
    // significant digits. `digits` must be at least 1.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    return ParseChars(buffer, r.ptr);
}

template <class F>
Decimal FloatShortest(F value) {
    char buffer[64];
    // Without a precision std::to_chars writes the fewest digits that read back to the same value
    // of type F. That is why a float must not be widened first: 0.1f gives the single digit 1,
    // while the same value as a double needs many more.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return ParseChars(buffer, r.ptr);
}

Decimal FromMagnitude(std::uint64_t magnitude, bool negative) {
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    Decimal d = ParseChars(buffer, r.ptr);
    d.negative = negative;
    return d;
}

// Keeps the first `keep` significant digits, rounding half away from zero
// (exact digits only: integers).
void RoundHalfUp(Decimal& d, int keep) {
    if (keep >= d.count) return;
    // The first digit then lies below the place that decides the rounding, so the result is zero.
    // With `keep` 0 the first digit does decide: 500 scaled by -3 becomes 1 at no decimals, 499
    // becomes 0.
    if (keep < 0) {
        d.count = 0;
        d.scale = 0;
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        // Carries over nines by cutting them off, since they would turn into trailing zeros. 1296
        // kept to 3 digits becomes "13" with scale 4, which is 1300. If all kept digits are nines,
        // as in 996 kept to 2, a single "1" remains and the scale grows to 4, which is 1000.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            d.scale += 1;
        } else {
            d.digits[i] += 1;
            d.count = i + 1;
        }
    }
    d.Normalise();
}

// The value before it is split into digits. `kind` decides which fields are meaningful:
// `negative`, `magnitude` and `bits` for integers, `single` or `value` for floats.
struct Number {
    enum class Kind { Integer, Single, Double } kind;
    bool negative = false;
    std::uint64_t magnitude = 0;  // integers
    std::uint64_t bits = 0;       // integers: two's complement in the source width
    float single = 0;
    double value = 0;

    bool IsZero() const {
        return kind == Kind::Integer ? magnitude == 0 : kind == Kind::Single ? single == 0 : value == 0;
    }
    // std::signbit also reports the sign of -0.0, which a comparison with zero would miss.
    bool IsNegative() const {
        return kind == Kind::Integer ? negative : kind == Kind::Single ? std::signbit(single) : std::signbit(value);
    }
};

// The number times 10^shift, rounded to `decimals` fractional digits.
Decimal FixedOf(const Number& n, int decimals, int shift) {
    // Integer digits are exact, so the shift only moves the scale and a single rounding follows.
    // 1250 with shift -3 and one decimal is "125" with scale 1, keeps 2 digits and rounds to 1.3.
    if (n.kind == Number::Kind::Integer) {
        Decimal d = FromMagnitude(n.magnitude, n.negative);
        if (!d.IsZero()) d.scale += shift;
        RoundHalfUp(d, d.scale + decimals);
        return d;
    }
    // A positive shift is added to the decimals asked for, so the conversion rounds at the right
    // place without multiplying the binary value. 0.1234 with 2 decimals and shift 2 is asked for
    // four decimals, and moving the scale by 2 then gives 12.34.
    int asked = std::max(decimals + shift, 0);
    Decimal d = n.kind == Number::Kind::Single ? FloatFixed(n.single, asked) : FloatFixed(n.value, asked);
    if (!d.IsZero()) d.scale += shift;
    if (decimals + shift < 0) RoundHalfUp(d, d.scale + decimals);
    return d;
}

Decimal SignificantOf(const Number& n, int digits) {
    if (n.kind == Number::Kind::Integer) {
        Decimal d = FromMagnitude(n.magnitude, n.negative);
        RoundHalfUp(d, digits);
        return d;
    }
    return n.kind == Number::Kind::Single ? FloatSignificant(n.single, digits) : FloatSignificant(n.value, digits);
}

void AppendSign(std::string& out, const Decimal& d) {
    // The zero test comes after rounding, so -0.001 with two decimals shows as "0.00" and not
    // "-0.00".
    if (d.negative && !d.IsZero()) out += '-';
}

void AppendIntegral(std::string& out, const Decimal& d, bool groups) {
    int n = std::max(d.scale, 0);
    if (n == 0) {
        out += '0';
        return;
    }
    for (int i = 0; i < n; ++i) {
        out += d.DigitAt(i);
        // Commas are placed by the number of digits still to come: in 1234567 six are left after
        // the 1 and three after the 4.
        int left = n - 1 - i;
        if (groups && left > 0 && left % 3 == 0) out += ',';
    }
}

void AppendFraction(std::string& out, const Decimal& d, int decimals) {
    if (decimals <= 0) return;
    out += '.';
    // Starts at the first digit after the point. For 0.00123, with scale -2, the first two indexes
    // are negative and give the zeros before 123.
    for (int i = 0; i < decimals; ++i) out += d.DigitAt(d.scale + i);
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits) {
    out += letter;
    out += exponent < 0 ? '-' : '+';
    char buffer[12];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent);
    int length = static_cast<int>(r.ptr - buffer);
    // Pads the exponent only up to the minimum, so 4 becomes "E+004" with 3 digits and "E+04" with
    // 2, while a longer exponent is written in full.
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(buffer, r.ptr);
}

void AppendScientific(std::string& out, const Decimal& d, int decimals, char letter) {
    AppendSign(out, d);
    out += d.DigitAt(0);
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) out += d.DigitAt(i);
    }
    // The scale counts from a point before the first digit, so the scientific exponent is one
    // less. Zero is handled apart because its scale of 0 would give -1.
    AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, letter, 3);
}

// Plain digits unless the exponent is beyond `threshold` or below -5.
void AppendGeneral(std::string& out, const Decimal& d, int threshold, char letter) {
    AppendSign(out, d);
    const char* digits = d.digits.data();
    // 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and becomes "1E-05". At the
    // other end, 12345 under "G3" is rounded to "123" with scale 5, above the threshold 3, and
    // becomes "1.23E+04".
    bool scientific = !d.IsZero() && (d.scale > threshold || d.scale < -3);
    if (scientific) {
        out += digits[0];
        if (d.count > 1) {
            out += '.';
            out.append(digits + 1, digits + d.count);
        }
        AppendExponent(out, d.scale - 1, letter, 2);
    } else if (d.scale <= 0) {
        out += '0';
        if (d.count > 0) {
            out += '.';
            out.append(static_cast<size_t>(-d.scale), '0');
            out.append(digits, digits + d.count);
        }
    } else {
        // DigitAt restores the trailing zeros that Normalise removed: 1200 is stored as "12" with
        // scale 4.
        for (int i = 0; i < d.scale; ++i) out += d.DigitAt(i);
        if (d.count > d.scale) {
            out += '.';
            out.append(digits + d.scale, digits + d.count);
        }
    }
}

void AppendShortest(std::string& out, const Number& n, char letter) {
    Decimal d = n.kind == Number::Kind::Single ? FloatShortest(n.single) : FloatShortest(n.value);
    // Plain up to the type's round-trip precision, as the platform shows floats.
    int precision = n.kind == Number::Kind::Single ? 7 : 15;
    // The digit count can raise the threshold above the precision, so a whole double of 16
    // significant digits stays plain, while 1e15, one digit with scale 16, becomes "1E+15".
    AppendGeneral(out, d, std::max(d.count, precision), letter);
}

// ---- custom patterns -------------------------------------------------------

struct Token {
    bool special;           // a placeholder or one of . , % ‰
    char symbol;            // for specials; '‰' is 'm'
    // Points into the pattern, so a token is valid only as long as the pattern text.
    std::string_view text;  // for literals
};

// Walks a pattern section, resolving quotes and backslash escapes.
template <class OnToken>
void Walk(std::string_view section, OnToken&& onToken) {
    static constexpr std::string_view kPerMille = "\xE2\x80\xB0";
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        switch (c) {
            case '0':
            case '#':
            case '.':
            case ',':
            case '%': onToken(Token{true, c, {}}); break;
            case '\'':
            case '"': {
                // Looks for the same quote character, so the other kind of quote and any backslash
                // in between are plain text. The whole run becomes one literal token without its
                // quotes.
                size_t close = section.find(c, i + 1);
                if (close == std::string_view::npos)
                    throw Engine::FormatException("Format pattern has no closing quote.");
                onToken(Token{false, 0, section.substr(i + 1, close - i - 1)});
                i = close;
                break;
            }
            case '\\':
                // The character after the backslash loses its special meaning; a backslash that
                // ends the section yields nothing.
                if (i + 1 < section.size()) onToken(Token{false, 0, section.substr(++i, 1)});
                break;
            default:
                if (section.substr(i, kPerMille.size()) == kPerMille) {
                    onToken(Token{true, 'm', {}});
                    i += kPerMille.size() - 1;
                } else {
                    // Literals are passed on byte by byte. Other multi-byte UTF-8 characters still
                    // come out whole, because their bytes are appended in order.
                    onToken(Token{false, 0, section.substr(i, 1)});
                }
        }
    }
}

// Cuts the format at semicolons into one to three views and returns how many there are. Quotes and
// escapes are skipped as in Walk, so a semicolon inside them does not split.
int SplitSections(std::string_view format, std::array<std::string_view, 3>& sections) {
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i < format.size() && count < 2; ++i) {
        char c = format[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) break;  // Walk reports it
            i = close;
        } else if (c == ';') {
            sections[count++] = format.substr(start, i - start);
            start = i + 1;
        }
    }
    // The rest becomes the last section, even when it is empty. After two splits it is taken
    // whole, further semicolons included.
    sections[count++] = format.substr(start);
    return count;
}

struct Pattern {
    int integerPlaceholders = 0;
    int firstRequiredInteger = -1;  // index of the first '0' among the integer placeholders
    int fractionPlaceholders = 0;
    int requiredFraction = 0;  // fraction placeholders up to the last '0'
    bool point = false;
    bool groups = false;
    int shift = 0;  // powers of ten from '%', '‰' and scaling commas
};

// Collects the totals that FixedOf and AppendSection need before any text is written. "#,##0.0#"
// gives four integer placeholders with the first '0' at index 3, groups, and two fraction
// placeholders of which one is required.
Pattern Analyse(std::string_view section) {
    Pattern p;
    int pendingCommas = 0;
    Walk(section, [&](const Token& t) {
        if (!t.special) return;
        switch (t.symbol) {
            case '0':
            case '#':
                if (!p.point) {
                    // A comma means grouping only once another integer placeholder follows it.
                    // Commas still pending at the point or at the end each divide by 1000, so
                    // 1234567 under "#,##0," is shown as "1,235".
                    if (pendingCommas > 0) p.groups = true;
                    pendingCommas = 0;
                    if (t.symbol == '0' && p.firstRequiredInteger < 0) p.firstRequiredInteger = p.integerPlaceholders;
                    ++p.integerPlaceholders;
                } else {
                    ++p.fractionPlaceholders;
                    if (t.symbol == '0') p.requiredFraction = p.fractionPlaceholders;
                }
                break;
            case '.':
                if (!p.point) {
                    p.point = true;
                    p.shift -= 3 * pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case ',':
                // Commas before the first placeholder or after the point have no effect.
                if (!p.point && p.integerPlaceholders > 0) ++pendingCommas;
                break;
            case '%': p.shift += 2; break;
            case 'm': p.shift += 3; break;
        }
    });
    if (!p.point) p.shift -= 3 * pendingCommas;
    return p;
}

void AppendSection(std::string& out, const Decimal& d, const Pattern& p, std::string_view section, bool withSign) {
    int integralDigits = std::max(d.scale, 0);
    // From the first '0' on, each integer place is filled, including those marked '#': "0##"
    // requires three digits and shows 5 as "005".
    int required = p.firstRequiredInteger < 0 ? 0 : p.integerPlaceholders - p.firstRequiredInteger;
    int totalInteger = std::max(integralDigits, required);
    int padding = totalInteger - integralDigits;
    auto integerDigit = [&](int pos) { return pos < padding ? '0' : d.DigitAt(pos - padding); };
    auto fractionDigit = [&](int j) { return d.DigitAt(d.scale + j); };
    // Trailing zeros are dropped from here down to the last '0' placeholder, so 1.5 under "0.0##"
    // shows as "1.5".
    int fractionShown = p.fractionPlaceholders;
    while (fractionShown > p.requiredFraction && fractionDigit(fractionShown - 1) == '0') --fractionShown;

    // The sign goes ahead of the whole section, literals included: -5 under "$0" gives "-$5".
    if (withSign) AppendSign(out, d);
    auto emitInteger = [&](int pos) {
        out += integerDigit(pos);
        int left = totalInteger - 1 - pos;
        if (p.groups && left > 0 && left % 3 == 0) out += ',';
    };
    // Digits align right on the integer placeholders; the first takes any excess.
    int excess = totalInteger - p.integerPlaceholders;
    int integerIndex = 0, fractionIndex = 0;
    bool afterPoint = false;
    Walk(section, [&](const Token& t) {
        if (!t.special) {
            out.append(t.text);
            return;
        }
        switch (t.symbol) {
            case '0':
            case '#':
                if (!afterPoint) {
                    // 1234 under "0-00" has an excess of 1, so the first placeholder writes "12"
                    // and the others one digit each: "12-34". With 5 under "#00" the excess is -1,
                    // so the first placeholder writes nothing and the result is "05".
                    int last = integerIndex + excess;
                    for (int pos = std::max(integerIndex == 0 ? 0 : last, 0); pos <= last; ++pos) emitInteger(pos);
                    ++integerIndex;
                } else {
                    if (fractionIndex < fractionShown) out += fractionDigit(fractionIndex);
                    ++fractionIndex;
                }
                break;
            case '.':
                if (afterPoint) break;
                // Without integer placeholders the integral digits would have no place, so they
                // are written just before the point: 12.5 under ".00" gives "12.50".
                if (p.integerPlaceholders == 0)
                    for (int pos = 0; pos < totalInteger; ++pos) emitInteger(pos);
                afterPoint = true;
                // The point disappears together with the last fraction digit: 3 under "0.##" gives
                // "3".
                if (fractionShown > 0) out += '.';
                break;
            case '%': out += '%'; break;
            case 'm': out += "\xE2\x80\xB0"; break;
            default: break;  // commas only steer grouping and scaling
        }
    });
}

void AppendCustom(std::string& out, const Number& n, std::string_view format) {
    std::array<std::string_view, 3> sections;
    int count = SplitSections(format, sections);
    // An empty negative or zero section falls back to the first one.
    int pick = 0;
    if (n.IsZero() && count == 3 && !sections[2].empty())
        pick = 2;
    else if (!n.IsZero() && n.IsNegative() && count >= 2 && !sections[1].empty())
        pick = 1;

    Pattern pattern = Analyse(sections[pick]);
    Decimal d = FixedOf(n, pattern.fractionPlaceholders, pattern.shift);
    if (pick == 1 && d.IsZero()) {  // a negative that rounds to zero shows as zero
        pick = count == 3 && !sections[2].empty() ? 2 : 0;
        // Sections differ in decimals and scaling, so the value is converted again for the new
        // one.
        pattern = Analyse(sections[pick]);
        d = FixedOf(n, pattern.fractionPlaceholders, pattern.shift);
    }
    // Only the first section gets an automatic minus. The negative section brings its own mark, so
    // -5 under "0;(0)" gives "(5)".
    AppendSection(out, d, pattern, sections[pick], pick == 0);
}

// ---- standard specifiers ---------------------------------------------------

struct Standard {
    char letter;
    int precision;  // -1 when not given
};

// Returns no value when the text is not a letter followed only by digits, which makes the caller
// treat it as a custom pattern. An empty specifier counts as G.
std::optional<Standard> ParseStandard(std::string_view specifier) {
    if (specifier.empty()) return Standard{'G', -1};
    char c = specifier[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
    int precision = -1;
    for (size_t i = 1; i < specifier.size(); ++i) {
        if (specifier[i] < '0' || specifier[i] > '9') return std::nullopt;
        precision = (precision < 0 ? 0 : precision * 10) + (specifier[i] - '0');
        if (precision > kMaxPrecision) ThrowBadSpecifier(specifier);
    }
    return Standard{c, precision};
}

void AppendPadded(std::string& out, const char* begin, const char* end, int width) {
    int length = static_cast<int>(end - begin);
    if (width > length) out.append(static_cast<size_t>(width - length), '0');
    out.append(begin, end);
}

void AppendNumber(std::string& out, const Number& n, std::string_view specifier) {
    bool isFloat = n.kind != Number::Kind::Integer;
    if (isFloat) {
        double v = n.kind == Number::Kind::Single ? n.single : n.value;
        // NaN and infinity have no digits to format, so they are answered before the specifier is
        // even parsed.
        if (std::isnan(v)) {
            out += "NaN";
            return;
        }
        if (std::isinf(v)) {
            out += v < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
            return;
        }
    }
    std::optional<Standard> standard = ParseStandard(specifier);
    if (!standard) {
        AppendCustom(out, n, specifier);
        return;
    }
    int p = standard->precision;
    bool lower = standard->letter >= 'a';
    switch (lower ? standard->letter - ('a' - 'A') : standard->letter) {
        case 'D': {
            if (isFloat) ThrowBadSpecifier(specifier);
            char buffer[24];
            auto r = std::to_chars(buffer, buffer + sizeof buffer, n.magnitude);
            // The precision counts digits only, so the sign comes before the padding: -5 under
            // "D3" gives "-005".
            if (n.negative) out += '-';
            AppendPadded(out, buffer, r.ptr, p);
            return;
        }
        case 'X': {
            if (isFloat) ThrowBadSpecifier(specifier);
            char buffer[24];
            // Uses `bits`, not the magnitude, so that -1 from a one-byte type gives "FF".
            auto r = std::to_chars(buffer, buffer + sizeof buffer, n.bits, 16);
            if (!lower)
                for (char* c = buffer; c < r.ptr; ++c) *c = static_cast<char>(std::toupper(*c));
            AppendPadded(out, buffer, r.ptr, p);
            return;
        }
        case 'F':
        case 'N': {
            int decimals = p < 0 ? 2 : p;
            Decimal d = FixedOf(n, decimals, 0);
            AppendSign(out, d);
            AppendIntegral(out, d, standard->letter == 'N' || standard->letter == 'n');
            AppendFraction(out, d, decimals);
            return;
        }
        case 'P': {
            int decimals = p < 0 ? 2 : p;
            Decimal d = FixedOf(n, decimals, 2);
            AppendSign(out, d);
            AppendIntegral(out, d, true);
            AppendFraction(out, d, decimals);
            out += '%';
            return;
        }
        case 'E': {
            int decimals = p < 0 ? 6 : p;
            // One digit stands before the point, hence one significant digit more than the
            // decimals.
            AppendScientific(out, SignificantOf(n, decimals + 1), decimals, lower ? 'e' : 'E');
            return;
        }
        case 'G':
            // "G0" is treated like G without a precision.
            if (p > 0) {
                AppendGeneral(out, SignificantOf(n, p), p, lower ? 'e' : 'E');
            } else if (isFloat) {
                AppendShortest(out, n, lower ? 'e' : 'E');
            } else {
                // With this threshold an integer never turns scientific, however long it is.
                AppendGeneral(out, FromMagnitude(n.magnitude, n.negative), INT_MAX, 'E');
            }
            return;
        case 'R':
            if (!isFloat) ThrowBadSpecifier(specifier);
            AppendShortest(out, n, 'E');
            return;
        default: ThrowBadSpecifier(specifier);
    }
}

std::uint64_t WidthMask(int byteWidth) {
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined.
    return byteWidth >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * byteWidth)) - 1;
}

}  // namespace

void AppendSigned(std::string& out, std::int64_t value, int byteWidth, std::string_view specifier) {
    // Shortcut for the common case; the text is the same as under "G".
    if (specifier.empty()) {
        char buffer[24];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, r.ptr);
        return;
    }
    Number n{Number::Kind::Integer};
    n.negative = value < 0;
    // Negates in unsigned arithmetic, because the lowest std::int64_t has no positive counterpart
    // and negating it as signed would overflow.
    n.magnitude = n.negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    n.bits = static_cast<std::uint64_t>(value) & WidthMask(byteWidth);
    AppendNumber(out, n, specifier);
}

void AppendUnsigned(std::string& out, std::uint64_t value, int byteWidth, std::string_view specifier) {
    if (specifier.empty()) {
        char buffer[24];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, r.ptr);
        return;
    }
    Number n{Number::Kind::Integer};
    n.magnitude = value;
    // The width affects only the hexadecimal form; the other forms use the full magnitude.
    n.bits = value & WidthMask(byteWidth);
    AppendNumber(out, n, specifier);
}

void AppendSingle(std::string& out, float value, std::string_view specifier) {
    Number n{Number::Kind::Single};
    // Stored as a float so that the shortest digits are found for that type.
    n.single = value;
    AppendNumber(out, n, specifier);
}

void AppendDouble(std::string& out, double value, std::string_view specifier) {
    // There is no shortcut for an empty specifier here: it is parsed as G and gives the shortest
    // round-trip text.
    Number n{Number::Kind::Double};
    n.value = value;
    AppendNumber(out, n, specifier);
}

}  // namespace RovuzoVurozarur::Utility::Text
