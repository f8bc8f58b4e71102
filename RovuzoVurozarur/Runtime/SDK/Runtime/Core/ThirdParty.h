#pragma once
// The outside services whose identifiers and keys ship in the enciphered
// built-in text "ThirdPartyConfig". The member names are the entry keys of
// that text, so they are spelled exactly as the text spells them.
#include <string_view>

namespace DadodeZOZ::Core {

enum class ThirdParty { App = 0, Facebook = 1, Admob = 2, FireBase = 3, Aps = 4, Adjust = 5, MAX = 6, AppsFlyer = 7 };

// The member name ("MAX", "FireBase"); empty for a value outside the enumeration.
std::string_view ThirdPartyName(ThirdParty thirdParty);

}  // namespace DadodeZOZ::Core
