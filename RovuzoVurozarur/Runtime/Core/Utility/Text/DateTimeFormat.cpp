/*
 * Turns broken-down calendar fields into text by walking a pattern of letter runs. A one-letter
 * specifier is first swapped for its standard pattern, so standard and custom forms share the same
 * walker. Each run of equal characters picks a field and its length picks the form, while quotes,
 * backslash and percent adjust how much of the pattern is consumed. Errors can surface after part
 * of the text is already appended.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/DateTimeFormat.h"

#include <charconv>

#include "Engine/Core/Exception.h"

namespace RovuzoVurozarur::Utility::Text {
namespace {

constexpr std::string_view kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};

// An empty result means the letter is unknown; AppendDateTime turns that into an exception.
std::string_view StandardPattern(char letter) {
    switch (letter) {
        case 'd': return "M/d/yyyy";
        case 'D': return "dddd, MMMM d, yyyy";
        case 'f': return "dddd, MMMM d, yyyy h:mm tt";
        case 'F': return "dddd, MMMM d, yyyy h:mm:ss tt";
        case 'g': return "M/d/yyyy h:mm tt";
        case 'G': return "M/d/yyyy h:mm:ss tt";
        case 'm':
        case 'M': return "MMMM d";
        case 'o':
        case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "h:mm tt";
        case 'T': return "h:mm:ss tt";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y': return "MMMM yyyy";
        default: return {};
    }
}

// The sign is not counted in minDigits: -5 with three digits gives "-005".
void AppendNumber(std::string& out, int value, int minDigits) {
    char buffer[16];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value);
    int length = static_cast<int>(r.ptr - buffer);
    if (value < 0) out += '-';
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(buffer, r.ptr);
}

// Digits are cut, not rounded: ticks 1239999 with three digits shows "123". Filling from the right
// keeps leading zeros, so ticks 500000 become "0500000", and trimming three digits of that leaves
// "05".
void AppendFraction(std::string& out, int ticks, int digits, bool trimZeros) {
    if (digits > 7) throw Engine::FormatException("Date-time fraction has more than seven digits.");
    char all[8];
    for (int i = 6; i >= 0; --i, ticks /= 10) all[i] = static_cast<char>('0' + ticks % 10);
    int shown = digits;
    if (trimZeros) {
        while (shown > 0 && all[shown - 1] == '0') --shown;
        // An empty fraction takes its separator with it ("ss.FFF" of a whole second).
        if (shown == 0 && !out.empty() && out.back() == '.') out.pop_back();
    }
    out.append(all, static_cast<size_t>(shown));
}

void AppendPattern(std::string& out, const CivilTime& t, std::string_view pattern) {
    // Each pass consumes one run of equal characters; cases that take a different amount overwrite
    // run before i advances.
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        int n = static_cast<int>(run);
        switch (c) {
            case 'd':
                if (n <= 2)
                    AppendNumber(out, t.day, n);
                else
                    out += n == 3 ? kDayNames[t.dayOfWeek].substr(0, 3) : kDayNames[t.dayOfWeek];
                break;
            case 'M':
                if (n <= 2)
                    AppendNumber(out, t.month, n);
                else
                    out += n == 3 ? kMonthNames[t.month - 1].substr(0, 3) : kMonthNames[t.month - 1];
                break;
            case 'y':
                // One or two letters show the year within its century, so 2005 gives "5" for "y"
                // and "05" for "yy"; longer runs pad the full year to their length.
                if (n <= 2)
                    AppendNumber(out, t.year % 100, n);
                else
                    AppendNumber(out, t.year, n);
                break;
            case 'H': AppendNumber(out, t.hour, n >= 2 ? 2 : 1); break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            case 'h': AppendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, n >= 2 ? 2 : 1); break;
            case 'm': AppendNumber(out, t.minute, n >= 2 ? 2 : 1); break;
            case 's': AppendNumber(out, t.second, n >= 2 ? 2 : 1); break;
            case 'f': AppendFraction(out, t.ticks, n, false); break;
            case 'F': AppendFraction(out, t.ticks, n, true); break;
            case 't':
                if (n == 1)
                    out += t.hour < 12 ? 'A' : 'P';
                else
                    out += t.hour < 12 ? "AM" : "PM";
                break;
            case 'g': out += "A.D."; break;
            // Only UTC times get a mark; a local time adds nothing here.
            case 'K':
                if (t.utc) out += 'Z';
                break;
            case '\'':
            case '"': {
                size_t close = pattern.find(c, i + 1);
                if (close == std::string_view::npos)
                    throw Engine::FormatException("Date-time pattern has no closing quote.");
                out.append(pattern.substr(i + 1, close - i - 1));
                // Covers both quotes and the text between: for 'T' starting at i, close is i + 2
                // and run becomes 3.
                run = close - i + 1;
                break;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                // Also used for a trailing backslash, which adds no text; i then passes the end
                // and the loop stops.
                run = 2;
                break;
            case '%':
                run = 1;  // marks a one-letter custom pattern ("%d")
                break;
            default: out.append(pattern.substr(i, run));
        }
        i += run;
    }
}

}  // namespace

void AppendDateTime(std::string& out, const CivilTime& time, std::string_view specifier) {
    if (specifier.empty()) specifier = "G";
    // Length decides the meaning: "d" is the standard short date, while "%d" has two characters,
    // goes to the walker as it is and prints only the day number.
    if (specifier.size() == 1) {
        std::string_view standard = StandardPattern(specifier[0]);
        if (standard.empty())
            throw Engine::FormatException("Format specifier '" + std::string(specifier) + "' is invalid.");
        specifier = standard;
    }
    AppendPattern(out, time, specifier);
}

}  // namespace RovuzoVurozarur::Utility::Text
