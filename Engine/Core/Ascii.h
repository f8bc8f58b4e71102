#pragma once
// ASCII text helpers: trimming, lower and upper case and comparison ignoring
// case.
// Only the 26 ASCII letters have a case here and only ASCII characters are
// white space, whatever the process's locale; every other byte, UTF-8
// included, is left as it is and compares as itself.
//
// Pure functions; any thread.
#include <string>
#include <string_view>

namespace Engine::Ascii {

// The white space of the C locale: space, tab, line feed, vertical tab, form
// feed and carriage return.
inline constexpr std::string_view Whitespace = " \t\n\v\f\r";

// `text` without the characters of `characters` at its start, its end, or both.
std::string_view TrimStart(std::string_view text, std::string_view characters = Whitespace);
std::string_view TrimEnd(std::string_view text, std::string_view characters = Whitespace);
std::string_view Trim(std::string_view text, std::string_view characters = Whitespace);

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string Lower(std::string_view text);
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string Upper(std::string_view text);

bool EqualIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace Engine::Ascii
