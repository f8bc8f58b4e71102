/*
 * Answers screen queries from the screen section of the current profile, and writes the sleep
 * time-out back into it. Each getter takes the lock for itself, so Width() and Height() can come
 * from two profiles if Use() runs between them.
 */
#include "Engine/Device/Screen.h"

#include "Engine/Device/DeviceProfile.h"

namespace Engine {
namespace {

using ScreenFacts = DeviceProfile::ScreenFacts;

// Takes a pointer to a member, from which the compiler deduces the answer's type; the field is
// copied out before the lock is released.
template <class T>
T Fact(T ScreenFacts::*fact) {
    return DeviceProfile::With([fact](const DeviceProfile& profile) { return profile.screen.*fact; });
}

}  // namespace

std::string_view ScreenOrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight: return "LandscapeRight";
        case ScreenOrientation::Unknown: break;
    }
    return "Unknown";
}

int Screen::Width() { return Fact(&ScreenFacts::width); }
int Screen::Height() { return Fact(&ScreenFacts::height); }
float Screen::Dpi() { return Fact(&ScreenFacts::dpi); }
int Screen::RefreshRate() { return Fact(&ScreenFacts::refreshRate); }
ScreenRect Screen::SafeArea() { return Fact(&ScreenFacts::safeArea); }
ScreenOrientation Screen::Orientation() { return Fact(&ScreenFacts::orientation); }

int Screen::SleepTimeout() { return Fact(&ScreenFacts::sleepTimeout); }
void Screen::SetSleepTimeout(int timeout) {
    // Stored in the shared profile as given, without a range check; a later Use() replaces it.
    DeviceProfile::Update([timeout](DeviceProfile& profile) { profile.screen.sleepTimeout = timeout; });
}

}  // namespace Engine
