#pragma once
// The content packages the boot sets up, updates, downloads and clears, in
// order: the default package only. Main thread only.
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace Procedure {

inline const std::vector<std::string>& StartupPackageNames() {
    static const auto& names =
        *new std::vector<std::string>{std::string(DadodeZOZ::Core::GlobalSetting::DefaultPackageName())};  // leaked
    return names;
}

}  // namespace Procedure
