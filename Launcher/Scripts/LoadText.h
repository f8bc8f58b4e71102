#pragma once
// The one set of launcher texts every part of the boot reads: a process-wide
// TextMode that starts with the built-in texts and that the launch step
// overwrites once from the per-language text resource
// "LoadTextJson/LoadText_<code>" (a JSON object of label names and texts).
//
// InitConfigData reads the resource over a fresh set of built-in texts, so a
// label the file lacks keeps its built-in text, then copies every label but
// the DLC and version-request ones (KeepsBuiltIn) into the instance. A label
// given as null reads as the empty text; one of another JSON type, or a
// resource that is not a JSON object, keeps the built-in texts and logs a
// warning.
//
// Format fills a label's placeholders and never throws: an empty label
// gives the empty text, and a label whose placeholders do not match its
// arguments shows as written (with a warning), so a bad translation never
// breaks the launcher.
//
// Main thread only, no lock.
#include <string>
#include <string_view>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/TextAsset.h"
#include "Launcher/Scripts/TextMode.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace Launcher {

class LoadText : public TextMode {
public:
    static LoadText& Instance();

    // A null asset does nothing.
    void InitConfigData(const Engine::TextAsset* textAsset);

    // Labels the resource never replaces.
    static bool KeepsBuiltIn(std::string_view label);

    template <class... Args>
    static std::string Format(const std::string& label, const Args&... args) {
        if (label.empty()) return {};
        try {
            return RovuzoVurozarur::Utility::Text::Format(label, args...);
        } catch (const Engine::Exception& e) {
            Engine::Console::Warning("[LoadText] The text '" + label + "' can not be formatted: " + e.what());
            return label;
        }
    }

    // Back to the built-in texts. Tests only.
    static void ResetForTests();
};

}  // namespace Launcher
