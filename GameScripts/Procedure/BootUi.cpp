/*
 * Shows the boot's progress text and dialogs through the launcher and copies their texts to the
 * log. Both dialogs hand over QuitApp as a callback, so quitting from either takes the same logged
 * exit with code 0.
 */
#include "GameScripts/Procedure/BootUi.h"

#include "Engine/App/Application.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIDefine.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

namespace Procedure::BootUi {

using Launcher::LauncherMgr;
using Launcher::MessageShowType;

void ShowLoading(const std::optional<std::string>& text) {
    // The log gets each new text once; states that refresh the window every
    // frame would flood it otherwise.
    static auto& lastLogged = *new std::string();  // leaked: see Engine/Core/ProcessState.h
    // Only the last text is remembered: A, A, B, A logs three lines. A missing text is not logged,
    // but the window call below still gets it.
    if (text && *text != lastLogged) {
        RovuzoVurozarur::Log::Info("[Launcher] " + *text);
        lastLogged = *text;
    }
    LauncherMgr::Show(Launcher::UIDefine::UILoadUpdate, text);
}

void ShowRetryDialog(const std::string& text, Launcher::LoadStyle::StyleEnum style, std::function<void()> onRetry) {
    RovuzoVurozarur::Log::Info("[Launcher] dialog: " + text);
    LauncherMgr::ShowMessageBox(text, MessageShowType::TwoButton, style, std::move(onRetry), [] { QuitApp(); });
}

void ShowFatalDialog(const std::string& text) {
    // Puts the message in the loading window too, so a new text is logged twice, once as status
    // and once as dialog.
    ShowLoading(text);
    RovuzoVurozarur::Log::Info("[Launcher] dialog: " + text);
    LauncherMgr::ShowMessageBox(text, MessageShowType::OneButton, Launcher::LoadStyle::StyleEnum::Style_Default,
                                [] { QuitApp(); });
}

void QuitApp() {
    RovuzoVurozarur::Log::Info("[Boot] quit");
    Engine::Application::Quit(0);
}

}  // namespace Procedure::BootUi
