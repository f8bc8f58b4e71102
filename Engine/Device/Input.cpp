/*
 * Answers touch and sensor queries from the input section of the current profile. Reads go through
 * Facts, which holds the profile's lock while a small lambda picks the answer; the two switches go
 * through DeviceProfile::Update and so change the shared profile itself. Results are copies and do
 * not follow later changes.
 */
#include "Engine/Device/Input.h"

#include "Engine/Device/DeviceProfile.h"

namespace Engine {
namespace {

template <class Read>
auto Facts(Read read) {
    // `read` runs under the profile's lock, so it must not call back into DeviceProfile or Input.
    return DeviceProfile::With([&](const DeviceProfile& profile) { return read(profile.input); });
}

}  // namespace

std::string_view TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
        case TouchPhase::Began: break;
    }
    return "Began";
}

bool Input::TouchSupported() {
    return Facts([](const InputFacts& f) { return f.touchSupported; });
}
bool Input::TouchPressureSupported() {
    return Facts([](const InputFacts& f) { return f.touchPressureSupported; });
}
bool Input::StylusTouchSupported() {
    return Facts([](const InputFacts& f) { return f.stylusTouchSupported; });
}
bool Input::MultiTouchEnabled() {
    return Facts([](const InputFacts& f) { return f.multiTouchEnabled; });
}
std::vector<TouchFacts> Input::Touches() {
    return Facts([](const InputFacts& f) { return f.touches; });
}
int Input::TouchCount() {
    // Counts under the lock and so spares the copy of the list that Touches() makes.
    return Facts([](const InputFacts& f) { return static_cast<int>(f.touches.size()); });
}

DeviceVector3 Input::Acceleration() {
    return Facts([](const InputFacts& f) { return f.acceleration; });
}
std::vector<AccelerationEventFacts> Input::AccelerationEvents() {
    return Facts([](const InputFacts& f) { return f.accelerationEvents; });
}

GyroscopeFacts Input::Gyroscope() {
    // While off, a default-made value hides the profile's readings, its own `enabled` included.
    return Facts([](const InputFacts& f) { return f.gyroscope.enabled ? f.gyroscope : GyroscopeFacts{}; });
}
void Input::SetGyroscopeEnabled(bool enabled) {
    // Only the flag changes; the readings stay in the profile and show again once it is on.
    // Replacing the profile replaces the flag too.
    DeviceProfile::Update([enabled](DeviceProfile& profile) { profile.input.gyroscope.enabled = enabled; });
}

CompassFacts Input::Compass() {
    return Facts([](const InputFacts& f) { return f.compass.enabled ? f.compass : CompassFacts{}; });
}
void Input::SetCompassEnabled(bool enabled) {
    DeviceProfile::Update([enabled](DeviceProfile& profile) { profile.input.compass.enabled = enabled; });
}

}  // namespace Engine
