#pragma once
// The facts about the running application that the shell is started with.
#include <string>

#include "Engine/App/RuntimePlatform.h"

namespace Engine {

struct ApplicationInfo {
    std::string DataPath;            // the app's own read-only data (built-in resources)
    std::string PersistentDataPath;  // where the app keeps files across runs
    std::string Version = "1.0.0";
    std::string Identifier = "com.tileshell.app";
    // The shell stands in for an Android device.
    RuntimePlatform Platform = RuntimePlatform::Android;
    bool IsEditor = false;
    bool IsDevelopmentBuild = false;
    bool IsBatchMode = false;  // headless: no window, no input
};

}  // namespace Engine
