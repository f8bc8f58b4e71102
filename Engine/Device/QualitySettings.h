#pragma once
// The quality levels of the current device profile (DeviceFacts.h) and the
// one in use. Changing the level applies its settings at once, except the
// expensive ones (anti-aliasing), which follow only when asked to.
//
// Thread safety: every operation may be called from any thread.
#include <string>
#include <vector>

#include "Engine/Device/DeviceFacts.h"

namespace Engine {

class QualitySettings {
public:
    static std::vector<std::string> Names();
    // The index of the level in use.
    static int Level();
    // The settings in effect: those of the level in use, with the
    // anti-aliasing last applied.
    static QualityLevelFacts Current();
    // Switches to level `index`; an index outside the levels is ignored
    // (false).
    static bool SetLevel(int index, bool applyExpensiveChanges);
};

}  // namespace Engine
