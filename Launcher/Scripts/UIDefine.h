#pragma once
// The names of the launcher's windows, each equal to its own name, and
// their built-in templates under "AssetLoad/".
#include <map>
#include <string>

namespace Launcher {

namespace UIDefine {

inline const std::string UILoadUpdate = "UILoadUpdate";
inline const std::string UILoadTip = "UILoadTip";
inline const std::string UIPolicy = "UIPolicy";
inline const std::string UITipUpdate = "UITipUpdate";
inline const std::string UIForeUpdate = "UIForeUpdate";

// Adds name -> "AssetLoad/" + name for each window not yet in the map; a
// null map logs "[UIManager]list is null" and adds nothing.
void RegisterUI(std::map<std::string, std::string>* list);

}  // namespace UIDefine

}  // namespace Launcher
