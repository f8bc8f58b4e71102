#include "UIExtensions/LinkMarkup.h"

namespace LinkMarkup {
namespace {

constexpr std::string_view ImageOpen = "<quad name=", SizeKey = " size=", WidthKey = " width=", ImageClose = " />";
constexpr std::string_view LinkOpen = "<a href=", LinkClose = "</a>";
constexpr std::size_t None = std::string_view::npos;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '.' || c == '%'; }
// White space as the C locale has it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool StartsAt(std::string_view text, std::size_t at, std::string_view word) {
    return at <= text.size() && text.substr(at, word.size()) == word;
}

// Digits, an optional '.', at least one digit, an optional '%'.
bool IsNumber(std::string_view number) {
    if (!number.empty() && number.back() == '%') number.remove_suffix(1);
    if (number.empty() || !IsDigit(number.back())) return false;
    bool point = false;
    for (char c : number) {
        if (IsDigit(c)) continue;
        if (c != '.' || point) return false;
        point = true;
    }
    return true;
}

// The number at `at`, which the character after it (a space) ends; none
// when the characters there do not make one.
std::size_t NumberEnd(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    return IsNumber(text.substr(at, end - at)) ? end : None;
}

// " size=N width=W />" at `at`: its end, or none.
std::size_t ImageTail(std::string_view text, std::size_t at, ImageTag& tag) {
    if (!StartsAt(text, at, SizeKey)) return None;
    const std::size_t sizeAt = at + SizeKey.size();
    const std::size_t sizeEnd = NumberEnd(text, sizeAt);
    if (sizeEnd == None || !StartsAt(text, sizeEnd, WidthKey)) return None;
    const std::size_t widthAt = sizeEnd + WidthKey.size();
    const std::size_t widthEnd = NumberEnd(text, widthAt);
    if (widthEnd == None || !StartsAt(text, widthEnd, ImageClose)) return None;
    tag.size = text.substr(sizeAt, sizeEnd - sizeAt);
    tag.width = text.substr(widthAt, widthEnd - widthAt);
    return widthEnd + ImageClose.size();
}

}  // namespace

std::vector<ImageTag> FindImageTags(std::string_view text) {
    // Whether the rest of a tag follows a name does not depend on where the
    // name began: every place where it does is found once, up front.
    struct Tail {
        std::size_t at, end;
        ImageTag parts;
    };
    std::vector<Tail> tails;
    for (std::size_t at = text.find(SizeKey); at != None; at = text.find(SizeKey, at + 1)) {
        Tail tail{at, None, {}};
        tail.end = ImageTail(text, at, tail.parts);
        if (tail.end != None) tails.push_back(tail);
    }
    std::vector<ImageTag> tags;
    std::size_t next = 0;  // the first tail not yet passed
    for (std::size_t from = 0;;) {
        const std::size_t open = text.find(ImageOpen, from);
        if (open == None) break;
        const std::size_t nameAt = open + ImageOpen.size();
        while (next < tails.size() && tails[next].at < nameAt + 1) ++next;
        // No tail after this opening means none after a later one either.
        if (next == tails.size()) break;
        const Tail& tail = tails[next];
        ImageTag tag = tail.parts;
        tag.position = open;
        tag.length = tail.end - open;
        tag.name = text.substr(nameAt, tail.at - nameAt);
        tags.push_back(tag);
        from = tail.end;
    }
    return tags;
}

std::vector<LinkTag> FindLinkTags(std::string_view text) {
    std::vector<LinkTag> tags;
    // The target run last measured: openings inside one run share its end,
    // so each character is measured once.
    std::size_t runFrom = None, runEnd = 0;
    for (std::size_t from = 0;;) {
        const std::size_t open = text.find(LinkOpen, from);
        if (open == None) break;
        const std::size_t targetAt = open + LinkOpen.size();
        if (runFrom == None || targetAt < runFrom || targetAt >= runEnd) {
            runFrom = runEnd = targetAt;
            while (runEnd < text.size() && text[runEnd] != '>' && !IsSpace(text[runEnd])) ++runEnd;
        }
        if (runEnd == targetAt || runEnd == text.size() || text[runEnd] != '>') {
            from = open + 1;
            continue;
        }
        const std::size_t close = text.find(LinkClose, runEnd + 1);
        // No closing after this target means none after a later one either.
        if (close == None) break;
        LinkTag tag;
        tag.position = open;
        tag.length = close + LinkClose.size() - open;
        tag.target = text.substr(targetAt, runEnd - targetAt);
        tag.text = text.substr(runEnd + 1, close - runEnd - 1);
        tags.push_back(tag);
        from = close + LinkClose.size();
    }
    return tags;
}

}  // namespace LinkMarkup
