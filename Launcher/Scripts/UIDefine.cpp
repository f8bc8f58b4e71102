/*
 * Fills a map of window names and template paths; emplace leaves an existing entry alone, so a
 * path registered earlier wins.
 */
#include "Launcher/Scripts/UIDefine.h"

#include "Engine/Console/Console.h"

namespace Launcher::UIDefine {

void RegisterUI(std::map<std::string, std::string>* list) {
    if (!list) {
        Engine::Console::Info("[UIManager]list is null");
        return;
    }
    for (const std::string* name : {&UILoadUpdate, &UILoadTip, &UIPolicy, &UITipUpdate, &UIForeUpdate})
        list->emplace(*name, "AssetLoad/" + *name);
}

}  // namespace Launcher::UIDefine
