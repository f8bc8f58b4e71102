#pragma once
// The base of every launcher window: the last parameter it was entered with
// and the one operation LauncherMgr calls when it shows the window with a
// parameter.
#include <optional>
#include <string>

#include "Engine/Scene/Behaviour.h"

namespace Launcher {

class UIBase : public Engine::Behaviour {
public:
    std::optional<std::string> Param;

    // Stores the parameter.
    virtual void OnEnter(const std::optional<std::string>& param) { Param = param; }
};

}  // namespace Launcher
