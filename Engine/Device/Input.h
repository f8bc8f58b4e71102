#pragma once
// Touches and the motion sensors as the current device profile describes
// them (DeviceFacts.h). The gyroscope and the compass are off until switched
// on; while off their readings are zero.
//
// Thread safety: every operation may be called from any thread.
#include <vector>

#include "Engine/Device/DeviceFacts.h"

namespace Engine {

class Input {
public:
    static bool TouchSupported();
    static bool TouchPressureSupported();
    static bool StylusTouchSupported();
    static bool MultiTouchEnabled();
    static std::vector<TouchFacts> Touches();
    static int TouchCount();

    static DeviceVector3 Acceleration();
    // The acceleration events of the last frame.
    static std::vector<AccelerationEventFacts> AccelerationEvents();

    static GyroscopeFacts Gyroscope();
    static void SetGyroscopeEnabled(bool enabled);
    static CompassFacts Compass();
    static void SetCompassEnabled(bool enabled);
};

}  // namespace Engine
