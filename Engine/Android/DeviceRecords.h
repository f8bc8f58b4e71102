#pragma once
// What the stand-in Android device records of the calls made to it, for
// tests to read through AndroidDevice.
#include <cstdint>
#include <map>
#include <string>

namespace Engine::Android {

enum class VibrationKind {
    Duration,    // Vibrator.vibrate(long), the call before API 26
    OneShot,     // vibrate(VibrationEffect.createOneShot(milliseconds, amplitude))
    Predefined,  // vibrate(VibrationEffect.createPredefined(effectId))
};

// One vibration the vibrator service was asked for.
struct Vibration {
    VibrationKind Kind = VibrationKind::Duration;
    std::int64_t Milliseconds = 0;  // Duration and OneShot
    std::int32_t Amplitude = 0;     // OneShot; -1 is the default amplitude
    std::int32_t EffectId = 0;      // Predefined
};

// An intent as the app built it (and, once started, as it was started).
struct Intent {
    std::string Action;
    std::string Data;  // the data URI as text, such as "package:com.olvarin.tiles"; empty: none
    std::map<std::string, std::string> StringExtras;
    std::map<std::string, std::int32_t> IntExtras;
};

// One call of com.olvarin.InstallReferrerBridge.queryInstallReferrer.
struct ReferrerQuery {
    std::string ObjectName;
    std::string MethodName;
};

}  // namespace Engine::Android
