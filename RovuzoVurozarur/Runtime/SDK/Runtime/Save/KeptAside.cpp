/*
 * Probes preference keys in turn until one is free; with the first two taken, the text lands under
 * the one ending in ".Unreadable.3".
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/KeptAside.h"

#include "Engine/Prefs/Prefs.h"

namespace DadodeZOZ::Save {

std::string KeepAside(std::string_view key, const std::string& text) {
    const std::string first = std::string(key) + ".Unreadable";
    std::string aside = first;
    for (int n = 2; Engine::Prefs::HasKey(aside); ++n) aside = first + "." + std::to_string(n);
    Engine::Prefs::SetString(aside, text);
    return aside;
}

}  // namespace DadodeZOZ::Save
