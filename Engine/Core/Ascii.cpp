/*
 * Trims, changes case and compares byte by byte. The trimming functions return views into the
 * caller's text, which must outlive them; the string forms of Lower and Upper build a new string
 * from the per-character ones.
 */
#include "Engine/Core/Ascii.h"

#include <algorithm>

namespace Engine::Ascii {

std::string_view TrimStart(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    // Nothing is left when the text is empty or all trimmed; substr(npos) would throw, hence the
    // separate case.
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimEnd(std::string_view text, std::string_view characters) {
    const std::size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters) {
    return TrimEnd(TrimStart(text, characters), characters);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = Lower(c);
    return lower;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = Upper(c);
    return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Ranges of different length are unequal.
    return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size check comes first so that substr yields exactly prefix.size() characters; an empty
    // prefix matches any text.
    return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace Engine::Ascii
