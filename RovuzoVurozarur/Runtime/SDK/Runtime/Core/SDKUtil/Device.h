#pragma once
// SDKUtil::Device: the device facts carried by analytics events and backend
// requests. The facts below are read from the engine once, on the first
// call of any of them, and never refreshed (resolution and language are
// those of that moment). The platform is always Google; the network status
// is read on every call. The app-store flag (AppStore.h) is declared apart.
//
// OSMainVersion / OSSecondaryVersion are the first two numbers of the
// version found in OSName: after "API-" on Android (so the API level and 0),
// the first number run elsewhere. A version that does not read as integers
// leaves both at 0.
//
// Thread safety: every operation may be called from any thread.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/AppStore.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Platform.h"

namespace DadodeZOZ::Core::SDKUtil::Device {

enum class NetworkStatus { Unknown = 0, NoNetwork = 1, Cellular = 2, Wifi = 3 };

const std::string& OSName();
// Width, height and refresh rate: "1080 x 2400 @ 60Hz".
const std::string& Resolution();
// The system language's name without blanks, hyphens or commas ("ChineseSimplified").
const std::string& SystemLanguage();
const std::string& AppVersion();
const std::string& DeviceModel();
const std::string& ProcessorType();
int SystemMemorySize();   // MB
int GraphicMemorySize();  // MB
int OSMainVersion();
int OSSecondaryVersion();

API::Platform GetPlatform();
NetworkStatus GetNetworkStatus();
float GetScreenAspectRatio();

// Forgets the captured facts (the next read captures again) and clears the
// Amazon flag. Tests only.
void ResetForTests();

}  // namespace DadodeZOZ::Core::SDKUtil::Device
