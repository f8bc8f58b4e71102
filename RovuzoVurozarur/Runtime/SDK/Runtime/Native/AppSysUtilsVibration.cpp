// Vibration and haptic effects through the system's vibrator service.
#include <exception>

#include "Engine/Android/JavaClass.h"
#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/CurrentActivity.h"

namespace DadodeZOZ::Native::AppSysUtils {
namespace {

using Engine::Android::JavaClass;
using Engine::Android::JavaObject;

// VibrationEffect arrived with API 26, its predefined effects with API 29.
constexpr int OneShotEffectsSdk = 26;
constexpr int PredefinedEffectsSdk = 29;
// VibrationEffect.DEFAULT_AMPLITUDE, which leaves the strength to the device.
constexpr int DefaultAmplitude = -1;
// VibrationEffect.EFFECT_CLICK, EFFECT_TICK, EFFECT_HEAVY_CLICK.
constexpr int EffectClick = 0;
constexpr int EffectTick = 2;
constexpr int EffectHeavyClick = 5;

// VERSION is a class nested in Build, so the lookup needs its binary name, joined with a dollar
// sign.
int SdkInt() { return JavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT"); }

// Fetched afresh on each call and not kept; Vibrate and HapticFeedback both test the result before
// they use it.
JavaObject Vibrator() { return Detail::CurrentActivity().Call<JavaObject>("getSystemService", "vibrator"); }

int PredefinedEffect(int type) {
    switch (type) {
        case 2: return EffectHeavyClick;
        case 1: return EffectTick;
        default: return EffectClick;
    }
}

// Imitates the haptic types by length alone where predefined effects are not available: 20 ms for
// type 0, 40 ms for type 1, 80 ms for any other number.
int FallbackMilliseconds(int type) {
    switch (type) {
        case 0: return 20;
        case 1: return 40;
        default: return 80;
    }
}

}  // namespace

void Vibrate(int milliseconds) {
    try {
        const JavaObject vibrator = Vibrator();
        if (!vibrator) return;
        // createOneShot and the older vibrate both take a Java long, hence the widening to 64
        // bits.
        const auto duration = static_cast<std::int64_t>(milliseconds);
        // The level is tested before VibrationEffect is looked up, because the class does not
        // exist below API 26; those systems take the plain duration instead.
        if (SdkInt() >= OneShotEffectsSdk) {
            const auto effect = JavaClass("android.os.VibrationEffect")
                                    .CallStatic<JavaObject>("createOneShot", duration, DefaultAmplitude);
            vibrator.Call("vibrate", effect);
        } else {
            vibrator.Call("vibrate", duration);
        }
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("Android 震动失败: ") + e.what());
    }
}

// Plays a predefined effect from API 29 on. Below that it hands over to Vibrate, which fetches the
// vibrator again and makes its own choice at API 26: type 1 on API 28 becomes a one-shot effect of
// 40 ms, on API 25 a plain vibration of 40 ms.
void HapticFeedback(int type) {
    try {
        const JavaObject vibrator = Vibrator();
        if (!vibrator) return;
        if (SdkInt() >= PredefinedEffectsSdk) {
            const auto effect = JavaClass("android.os.VibrationEffect")
                                    .CallStatic<JavaObject>("createPredefined", PredefinedEffect(type));
            vibrator.Call("vibrate", effect);
        } else {
            Vibrate(FallbackMilliseconds(type));
        }
    } catch (const std::exception& e) {
        Engine::Console::Error(std::string("Android 触感反馈失败: ") + e.what());
    }
}

}  // namespace DadodeZOZ::Native::AppSysUtils
