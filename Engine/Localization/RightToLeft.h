#pragma once
// Right-to-left text for a renderer that lays every line out left to right:
// each line's characters are put in reverse order, while runs of
// left-to-right characters inside it (Latin letters, digits and the
// punctuation joining them) keep their own order. Brackets are mirrored.
//
// Pure functions; any thread.
#include <string>
#include <string_view>

namespace Engine::RightToLeft {

// Whether a language, by name ("Arabic") or code ("ar", "he-IL"), is written right to left.
bool IsRightToLeft(std::string_view language);
std::string Fix(std::string_view text);

}  // namespace Engine::RightToLeft
