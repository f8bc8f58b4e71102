// The device kind: decided once from the engine's device class and screen.
#include <cmath>
#include <optional>

#include "Engine/Device/Screen.h"
#include "Engine/Device/SystemInfo.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"

namespace DadodeZOZ::Native::AppSysUtils {
namespace {

// Densities the platform does not report are taken as an ordinary phone's.
constexpr float FallbackDpi = 320.0f;
constexpr float TabletMinimumDiagonalInches = 6.8f;

std::optional<DeviceSimpleType> _cachedDeviceType;

DeviceSimpleType DecideDeviceType() {
    switch (Engine::SystemInfo::Type()) {
        case Engine::DeviceType::Console: return DeviceSimpleType::Console;
        // Desktop consoles would answer Console; the engine runs on none.
        case Engine::DeviceType::Desktop: return DeviceSimpleType::PC;
        case Engine::DeviceType::Handheld: return IsTablet() ? DeviceSimpleType::Tablet : DeviceSimpleType::Mobile;
        case Engine::DeviceType::Unknown: break;
    }
    return DeviceSimpleType::Unknown;
}

}  // namespace

DeviceSimpleType GetDeviceType() {
    if (!_cachedDeviceType) _cachedDeviceType = DecideDeviceType();
    return *_cachedDeviceType;
}

bool IsTablet() {
    float dpi = Engine::Screen::Dpi();
    if (dpi <= 0.0f) dpi = FallbackDpi;
    const float width = static_cast<float>(Engine::Screen::Width()) / dpi;
    const float height = static_cast<float>(Engine::Screen::Height()) / dpi;
    return std::sqrt(width * width + height * height) >= TabletMinimumDiagonalInches;
}

std::string GetDeviceTypeString() { return std::string(DeviceSimpleTypeName(GetDeviceType())); }

void ResetForTests() { _cachedDeviceType.reset(); }

}  // namespace DadodeZOZ::Native::AppSysUtils
