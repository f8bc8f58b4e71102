#pragma once
// The graphics device as the current device profile describes it
// (DeviceFacts.h; its name, vendor, version and memory are in SystemInfo).
//
// Thread safety: every operation may be called from any thread.
#include "Engine/Device/DeviceFacts.h"

namespace Engine {

class GraphicsInfo {
public:
    static GraphicsFacts Current();
};

}  // namespace Engine
