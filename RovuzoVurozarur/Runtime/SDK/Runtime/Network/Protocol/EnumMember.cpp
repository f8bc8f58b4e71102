/*
 * Derives member names from schema enumeration values: Name finds the value by number, then
 * FromValueName strips the enumeration's name and recases the rest in one pass.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"

#include <google/protobuf/descriptor.h>

namespace DadodeZOZ::API::EnumMember {

namespace {

// These helpers handle ASCII only and do not depend on the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The value name with the enumeration's name taken off its front, matched
// without underscores and case; the name as it is when that is no prefix or
// nothing would remain.
std::string_view WithoutPrefix(std::string_view enumName, std::string_view valueName) {
    std::size_t at = 0;
    for (char expected : enumName) {
        while (at < valueName.size() && valueName[at] == '_') ++at;
        if (at == valueName.size() || Lower(valueName[at]) != Lower(expected)) return valueName;
        ++at;
    }
    while (at < valueName.size() && valueName[at] == '_') ++at;
    // For Platform, PLATFORM_ENGINE_EDITOR reaches index 9 and gives ENGINE_EDITOR; PLATFORM alone
    // would leave nothing, so it comes back whole. The view points into valueName's storage.
    return at == valueName.size() ? valueName : valueName.substr(at);
}

}  // namespace

std::string FromValueName(std::string_view enumName, std::string_view valueName) {
    const std::string_view rest = WithoutPrefix(enumName, valueName);
    std::string name;
    name.reserve(rest.size());
    bool wordStart = true;
    bool afterDigit = false;
    for (char c : rest) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        // In 2ND_TIER the N is upper case as it follows a digit, D is lower, and T starts a word:
        // 2NdTier, which the check after the loop makes _2NdTier.
        name += (wordStart || (afterDigit && IsLetter(c))) ? Upper(c) : Lower(c);
        wordStart = false;
        afterDigit = IsDigit(c);
    }
    if (!name.empty() && IsDigit(name.front())) name.insert(name.begin(), '_');
    return name;
}

std::string Name(const google::protobuf::EnumDescriptor& type, int number) {
    const google::protobuf::EnumValueDescriptor* value = type.FindValueByNumber(number);
    // Open enumerations can carry numbers this schema lacks, so a missing value is a normal result
    // here.
    if (value == nullptr) return std::to_string(number);
    return FromValueName(type.name(), value->name());
}

}  // namespace DadodeZOZ::API::EnumMember
