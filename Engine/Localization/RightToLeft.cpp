/*
 * Turns text from reading order into the order a left-to-right renderer needs. Each line is split
 * into characters marked as left-to-right or not, then written out from its end, with marked runs
 * copied forwards. The language test is separate and works on names and codes alone.
 */
#include "Engine/Localization/RightToLeft.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "Engine/Core/Utf8.h"

namespace Engine::RightToLeft {
namespace {

// One code point's bytes within the text.
struct CodePoint {
    // A view into the line being fixed, which must outlive the points.
    std::string_view bytes;
    bool leftToRight;
};

// Takes an unsigned char because isalnum is undefined for negative values.
bool IsLeftToRightByte(unsigned char c) { return std::isalnum(c) != 0; }

// Marks are joined only when both neighbours are left-to-right: "3.5" becomes one run, while in
// "3..5" neither dot joins.
std::vector<CodePoint> Split(std::string_view line) {
    std::vector<CodePoint> points;
    for (std::size_t i = 0; i < line.size();) {
        // A character, or an ill-formed sequence's maximal subpart: it moves as one, its bytes in order.
        const std::size_t n = Utf8::Decode(line.substr(i)).size;
        points.push_back({line.substr(i, n), n == 1 && IsLeftToRightByte(static_cast<unsigned char>(line[i]))});
        i += n;
    }
    // Punctuation between two left-to-right characters ("3.5", "e-mail") joins them.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        if (!points[i].leftToRight && points[i].bytes.size() == 1 && points[i - 1].leftToRight &&
            points[i + 1].leftToRight && std::string_view(".,:-_/'").find(points[i].bytes[0]) != std::string_view::npos)
            points[i].leftToRight = true;
    return points;
}

// A bracket's shape depends on the reading direction, so reversing the order alone would leave
// pairs facing outwards.
std::string_view Mirror(std::string_view bytes) {
    static constexpr std::array<std::pair<char, const char*>, 6> pairs{
        {{'(', ")"}, {')', "("}, {'[', "]"}, {']', "["}, {'{', "}"}, {'}', "{"}}};
    if (bytes.size() == 1)
        for (const auto& [from, to] : pairs)
            if (bytes[0] == from) return to;
    return bytes;
}

// With X and Y as right-to-left letters, "XY (12)" becomes "(12) YX": the order turns round, the
// brackets swap and 12 stays readable.
void FixLine(std::string_view line, std::string& out) {
    const std::vector<CodePoint> points = Split(line);
    for (std::size_t end = points.size(); end > 0;) {
        if (!points[end - 1].leftToRight) {
            out += Mirror(points[--end].bytes);
            continue;
        }
        std::size_t begin = end;
        while (begin > 0 && points[begin - 1].leftToRight) --begin;
        for (std::size_t i = begin; i < end; ++i) out += points[i].bytes;
        // The whole run is written, so the walk goes on before it.
        end = begin;
    }
}

}  // namespace

bool IsRightToLeft(std::string_view language) {
    static constexpr std::array<std::string_view, 18> languages{
        "Arabic", "Hebrew", "Persian", "Urdu", "Yiddish", "Pashto", "Dhivehi", "Sindhi", "Uyghur",
        "ar",     "he",     "fa",      "ur",   "yi",      "ps",     "dv",      "sd",     "ug"};
    // Cuts off region and bracketed code: "he-IL" gives "he". The match is case-sensitive.
    const std::string_view base = language.substr(0, language.find_first_of("-_ ["));
    return std::find(languages.begin(), languages.end(), base) != languages.end();
}

std::string Fix(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Lines are fixed one by one, so their order from top to bottom stays.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        FixLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), out);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace Engine::RightToLeft
