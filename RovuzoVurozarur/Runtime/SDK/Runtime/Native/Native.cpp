/*
 * Gives the device functions the shape of an SDK service: each method passes its call straight on
 * to AppSysUtils or UniqueDeviceId and adds no check, cache or error handling of its own.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/Native.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/UniqueDeviceId.h"

namespace DadodeZOZ::Native::Bridge {

ENGINE_REGISTER_INTERFACE(INative, Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(Native, INative);

// The interface's version code is the build number of AppSysUtils.
std::string Native::GetVersionCode() { return AppSysUtils::GetAppBuildNumber(); }

std::string Native::GetDeviceType() { return AppSysUtils::GetDeviceTypeString(); }

std::string Native::GetDeviceId() { return UniqueDeviceId::GetDeviceId(); }

// Despite the word size, the value is the system's font scale, and NativeModule stores it as such.
float Native::GetSystemFontSize() { return AppSysUtils::GetSystemFontScale(); }

std::int64_t Native::GetAppInstallTime() { return AppSysUtils::GetAppInstallTime(); }

void Native::Vibrate(int milliseconds) { AppSysUtils::Vibrate(milliseconds); }

void Native::HapticFeedback(int type) { AppSysUtils::HapticFeedback(type); }

}  // namespace DadodeZOZ::Native::Bridge
