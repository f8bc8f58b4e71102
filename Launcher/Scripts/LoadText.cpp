/*
 * Turns a per-language text resource into the label fields of the process-wide instance.
 * InitConfigData parses the asset with ReadTextObject, walks the Labels table to fill a temporary
 * TextMode, and then copies the labels KeepsBuiltIn does not hold back. Code that reads labels
 * through Instance sees the new texts from then on.
 */
#include "Launcher/Scripts/LoadText.h"

#include <array>
#include <nlohmann/json.hpp>

#include "Launcher/Scripts/TextResource.h"

namespace Launcher {

LoadText& LoadText::Instance() {
    static LoadText& instance = *new LoadText();  // leaked: ProcessState.h
    return instance;
}

// Exact, case-sensitive match against the list; a label renamed in LAUNCHER_TEXT_LABELS must be
// renamed here too, or the resource starts to replace it.
bool LoadText::KeepsBuiltIn(std::string_view label) {
    static constexpr std::array<std::string_view, 9> kept{"Label_Dlc_ConfigVerificateStage",
                                                          "Label_Dlc_ConfigLoadingStage",
                                                          "Label_Dlc_AssetsLoading",
                                                          "Label_Dlc_LoadingFinish",
                                                          "Label_Dlc_Load_Force_WIFI",
                                                          "Label_Dlc_Load_Force_NO_WIFI",
                                                          "Label_Had_Update",
                                                          "Label_RequestVersionIng",
                                                          "Label_RequestVersionInfo"};
    for (std::string_view name : kept)
        if (name == label) return true;
    return false;
}

void LoadText::InitConfigData(const Engine::TextAsset* textAsset) {
    if (!textAsset) return;
    const std::string origin = "[LoadText] The launcher texts '" + textAsset->Name() + "'";
    const std::optional<nlohmann::json> document = ReadTextObject(*textAsset, origin);
    if (!document) return;
    // A separate set, not the instance: on a second call, a label the new resource lacks falls
    // back to its built-in text instead of keeping the previous language's.
    TextMode read;
    for (const Label& label : Labels()) {
        auto it = document->find(label.Name);
        if (it == document->end()) continue;
        if (it->is_null())
            read.*label.Field = "";
        else if (it->is_string())
            read.*label.Field = it->get<std::string>();
        else
            Engine::Console::Warning(origin + " give " + std::string(label.Name) + " a value that is not a text.");
    }
    for (const Label& label : Labels())
        if (!KeepsBuiltIn(label.Name)) this->*label.Field = read.*label.Field;
}

// Assigns through the base in place, so references obtained from Instance stay valid.
void LoadText::ResetForTests() { static_cast<TextMode&>(Instance()) = TextMode(); }

}  // namespace Launcher
