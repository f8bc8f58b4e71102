#pragma once
// The scene hooks onto the engine's SceneManager, which the package system
// starts with: a loaded scene asset becomes a scene named like the asset,
// built from its JSON (single or additive), and is activated and unloaded by
// that name. A scene file that does not read is logged through the package
// system's logger and not placed. Main thread only.
#include "Engine/Bundles/SceneHooks.h"

namespace Engine::Bundles {

SceneHooks SceneManagerHooks();

}  // namespace Engine::Bundles
