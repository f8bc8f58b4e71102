#pragma once
// INative: the device bridge as an SDK service, resolved by interface
// (SDK::Of<INative>::Instance()) once the native module's launch step has
// installed it. Every operation asks the Android side and never throws: a
// failure gives the neutral value AppSysUtils documents.
//
// Threading: main thread.
#include <cstdint>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"

namespace DadodeZOZ::Native::Bridge {

class INative : public Core::IAutoResolvable {
public:
    // The app's version code as decimal text.
    virtual std::string GetVersionCode() = 0;
    // A DeviceSimpleType member name ("Mobile", "Tablet", ...).
    virtual std::string GetDeviceType() = 0;
    // The installation's stable id (UniqueDeviceId); never empty.
    virtual std::string GetDeviceId() = 0;
    virtual float GetSystemFontSize() = 0;
    // First install, Unix seconds.
    virtual std::int64_t GetAppInstallTime() = 0;
    virtual void Vibrate(int milliseconds) = 0;
    // 0 click, 1 tick, other heavy click.
    virtual void HapticFeedback(int type) = 0;
};

}  // namespace DadodeZOZ::Native::Bridge
