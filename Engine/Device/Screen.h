#pragma once
// The device's screen as the current device profile describes it (see
// DeviceProfile.h), plus the sleep time-out the app may change.
//
// Thread safety: every operation may be called from any thread.
#include <string_view>

#include "Engine/Device/ScreenRect.h"

namespace Engine {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

std::string_view ScreenOrientationName(ScreenOrientation orientation);

class Screen {
public:
    // Sleep time-out values besides a number of seconds.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int Width();
    static int Height();
    // Dots per inch; 0 when the device does not report it.
    static float Dpi();
    static int RefreshRate();
    // The part of the screen not covered by notches and system bars.
    static ScreenRect SafeArea();
    static ScreenOrientation Orientation();

    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace Engine
