/*
 * Expands the list that declares the fields into a static table of names and member pointers, so
 * both stay in step.
 */
#include "Launcher/Scripts/TextMode.h"

#include <array>

namespace Launcher {

std::span<const TextMode::Label> TextMode::Labels() {
#define LAUNCHER_TEXT_LABEL(name, text) Label{#name, &TextMode::name},
    static const std::array labels{LAUNCHER_TEXT_LABELS(LAUNCHER_TEXT_LABEL)};
#undef LAUNCHER_TEXT_LABEL
    return labels;
}

}  // namespace Launcher
