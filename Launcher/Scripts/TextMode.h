#pragma once
// The set of texts the launcher and the boot show: one public field per
// label (TextModeLabels.h), each starting as its built-in text, Chinese in
// all but Label_Load_Download_All_Detail (a bare layout of three lines).
// The label names are also the keys of the per-language text resources.
//
// A plain record; main thread only like everything of the launcher.
#include <span>
#include <string>
#include <string_view>

#include "Launcher/Scripts/TextModeLabels.h"

namespace Launcher {

class TextMode {
public:
#define LAUNCHER_TEXT_FIELD(name, text) std::string name = text;
    LAUNCHER_TEXT_LABELS(LAUNCHER_TEXT_FIELD)
#undef LAUNCHER_TEXT_FIELD

    struct Label {
        std::string_view Name;
        std::string TextMode::*Field;
    };
    // Every label in declaration order.
    static std::span<const Label> Labels();

    virtual ~TextMode() = default;
};

}  // namespace Launcher
