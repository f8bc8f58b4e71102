#pragma once
// The battery and what the device supports, as the current device profile
// describes them (DeviceFacts.h).
//
// Thread safety: every operation may be called from any thread.
#include "Engine/Device/DeviceFacts.h"

namespace Engine {

class DeviceSupport {
public:
    static Engine::BatteryStatus BatteryStatus();
    // A fraction of 1; negative when the device does not tell.
    static float BatteryLevel();
    static SupportFacts Supports();
};

}  // namespace Engine
