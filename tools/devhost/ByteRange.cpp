/*
 * Decides which bytes of a file to send from the raw Range and If-Range texts and the file's size.
 * Decide trims and splits the text, and its checks run from "ignore the header" to
 * "unsatisfiable", so a malformed range gives the whole file whatever the size. Nothing here reads
 * a file or keeps state.
 */
#include "tools/devhost/ByteRange.h"

#include <charconv>
#include <optional>

namespace DevHostTool {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Accepts decimal digits only, and the whole text: "12x" stops early, "-5" and "+5" do not parse,
// and a value beyond 64 bits reports an error. All of them give nullopt.
std::optional<std::uint64_t> Number(std::string_view digits) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool IfRangeMatches(std::string_view ifRange, std::string_view entityTag, std::string_view lastModified) {
    ifRange = Trim(ifRange);
    if (ifRange.starts_with("W/")) return false;  // weak tags never match for ranges
    // The quotes are part of the tag, so entityTag must be passed with them.
    if (ifRange.starts_with('"')) return ifRange == entityTag;
    return ifRange == lastModified;
}

}  // namespace

ByteRange ByteRange::Decide(std::string_view range, std::string_view ifRange, std::string_view entityTag,
                            std::string_view lastModified, std::uint64_t size) {
    const ByteRange whole{};
    const ByteRange unsatisfiable{Kind::Unsatisfiable};
    range = Trim(range);
    if (range.empty()) return whole;
    if (!ifRange.empty() && !IfRangeMatches(ifRange, entityTag, lastModified)) return whole;

    constexpr std::string_view Unit = "bytes=";
    if (!range.starts_with(Unit)) return whole;
    const std::string_view specifier = Trim(range.substr(Unit.size()));
    const auto dash = specifier.find('-');
    // A comma means several ranges, which are not served in parts.
    if (specifier.find(',') != std::string_view::npos || dash == std::string_view::npos) return whole;
    const std::string_view head = Trim(specifier.substr(0, dash)), tail = Trim(specifier.substr(dash + 1));

    if (head.empty()) {  // suffix: the last n bytes
        const auto length = Number(tail);
        if (!length) return whole;
        if (*length == 0 || size == 0) return unsatisfiable;
        // With size 1000, "-200" gives 800 to 999. The minimum keeps "-5000" from wrapping below
        // zero and gives 0 to 999.
        return {Kind::Partial, size - std::min(*length, size), size - 1};
    }
    const auto first = Number(head);
    if (!first) return whole;
    // An empty file has no last byte; 0 avoids the unsigned wrap of size - 1, and the check
    // against size below then refuses the range.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!tail.empty()) {
        const auto end = Number(tail);
        if (!end || *end < *first) return whole;
        // With size 1000, "900-2000" becomes 900 to 999, and "900-" keeps the same end.
        last = std::min(*end, last);
    }
    if (*first >= size) return unsatisfiable;
    return {Kind::Partial, *first, last};
}

}  // namespace DevHostTool
