/*
 * Holds one process-wide translator, empty at first; Translate looks it up on each call, so a
 * replacement applies from the next term on.
 */
#include "Launcher/Scripts/LauncherTranslation.h"

namespace Launcher::Translation {
namespace {

Translator& Installed() {
    static Translator& translator = *new Translator();  // leaked: ProcessState.h
    return translator;
}

}  // namespace

void SetTranslator(Translator translator) { Installed() = std::move(translator); }

std::string Translate(const std::string& term) { return Installed() ? Installed()(term) : term; }

}  // namespace Launcher::Translation
