#pragma once
// What the boot procedures show: the launcher's loading window and its
// dialogs, with every text also written to the log (a headless run reads
// the boot from there). "Retry" is the message box's OK button, "Quit" its
// cancel button; quitting ends the app.
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "Launcher/Scripts/LoadStyle.h"
#include "Launcher/Scripts/LoadText.h"

namespace Procedure::BootUi {

// The launcher texts of the current language.
inline Launcher::LoadText& Texts() { return Launcher::LoadText::Instance(); }

// Shows the loading window; with a text, as its description.
void ShowLoading(const std::optional<std::string>& text = std::nullopt);
// A two-button message box: OK runs `onRetry`, cancel quits.
void ShowRetryDialog(const std::string& text, Launcher::LoadStyle::StyleEnum style, std::function<void()> onRetry);
// The text in the loading window and a one-button box whose button quits.
void ShowFatalDialog(const std::string& text);
void QuitApp();

}  // namespace Procedure::BootUi
