#pragma once
// UpdateSetting: the settings asset that tells the boot how to load the
// game-logic code modules from the content: which modules to load, which
// ahead-of-time compiled modules get supplementary metadata first, the main
// module, and where their text assets lie in the package. The boot scene's
// Settings component holds it; the load-assembly step and the resource driver
// read it. The defaults are those of a new asset: the scene's asset holds
// its own values.
//
// Serialized names are the field names (ENGINE_SETTINGS_FIELDS); the two
// enumerations are stored as their numbers. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Resources/SettingsFields.h"

namespace RovuzoVurozarur {

// Whether a newer content version must be taken before playing.
enum class UpdateStyle : std::int32_t { Force = 1, Optional = 2 };

// Web play mode: where bundles come from.
enum class LoadResWayWebGL : std::int32_t { Remote = 0, StreamingAssets = 1 };

class UpdateSetting {
public:
    // Loading game-logic modules is always on.
    bool Enable() const { return true; }
    ::RovuzoVurozarur::LoadResWayWebGL GetLoadResWayWebGL() const { return LoadResWayWebGL; }

private:
    std::string projectName = "Demo";

public:
    // Game-logic modules to load, in order.
    std::vector<std::string> HotUpdateAssemblies = {"GameLogic.dll"};
    // Ahead-of-time compiled modules whose supplementary metadata loads
    // first: the platform's core and two base system modules, the shell
    // runtime, the task library and the package system.
    std::vector<std::string> AOTMetaAssemblies = {"Platform.Core.dll",        "Platform.System.dll",
                                                  "Platform.System.Core.dll", "RovuzoVurozarur.Runtime.dll",
                                                  "Engine.Tasks.dll",         "Engine.Bundles.dll"};
    // The module whose GameApp type receives control.
    std::string LogicMainDllName = "GameLogic.dll";
    std::string AssemblyTextAssetExtension = ".bytes";
    std::string AssemblyTextAssetPath = "AssetRaw/DLL";
    ::RovuzoVurozarur::UpdateStyle UpdateStyle = ::RovuzoVurozarur::UpdateStyle::Optional;

private:
    ::RovuzoVurozarur::LoadResWayWebGL LoadResWayWebGL = ::RovuzoVurozarur::LoadResWayWebGL::Remote;

public:
    ENGINE_SETTINGS_FIELDS(projectName, HotUpdateAssemblies, AOTMetaAssemblies, LogicMainDllName,
                           AssemblyTextAssetExtension, AssemblyTextAssetPath, UpdateStyle, LoadResWayWebGL)
};

}  // namespace RovuzoVurozarur
