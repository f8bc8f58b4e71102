#pragma once
// SDKUtil::HexToColor: colours written in settings and game data as
// hexadecimal "RRGGBB" or "RRGGBBAA".
//
// Thread safety: pure function; any thread.
#include <string_view>

#include "Engine/Scene/Color.h"

namespace DadodeZOZ::Core::SDKUtil {

// The first three pairs of hexadecimal digits are red, green and blue; a
// fourth pair, when the text has at least eight characters, is alpha (1 when
// absent). Each byte becomes byte / 255. Characters after the pairs read are
// ignored. The text starts directly with the digits: a leading "#", a
// non-hexadecimal character in a pair read, or fewer than six characters
// throw Engine::FormatException.
Engine::Color HexToColor(std::string_view hex);

}  // namespace DadodeZOZ::Core::SDKUtil
