#pragma once
// The regular expressions of the SDK's selection helpers: ECMAScript syntax,
// matched case-insensitively anywhere in the text (a search, not a whole-text
// match; anchor with ^ and $ for that).
//
// Thread safety: a compiled expression may be used from several threads.
#include <regex>
#include <string_view>

namespace DadodeZOZ::Core::SDKUtil {

// Throws Engine::ArgumentException naming the pattern when it does not compile.
std::regex IgnoreCaseRegex(std::string_view pattern);

inline bool IsMatch(const std::regex& expression, std::string_view text) {
    return std::regex_search(text.begin(), text.end(), expression);
}

}  // namespace DadodeZOZ::Core::SDKUtil
