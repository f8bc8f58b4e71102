/*
 * Declares a service object without fields of its own, so whatever is cached or stored lives
 * behind the functions it forwards to and is common to all its instances.
 */
#pragma once
// Native: INative over AppSysUtils and UniqueDeviceId.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/Interface/INative.h"

namespace DadodeZOZ::Native::Bridge {

class Native : public INative {
public:
    std::string GetVersionCode() override;
    std::string GetDeviceType() override;
    std::string GetDeviceId() override;
    float GetSystemFontSize() override;
    std::int64_t GetAppInstallTime() override;
    void Vibrate(int milliseconds) override;
    void HapticFeedback(int type) override;
};

}  // namespace DadodeZOZ::Native::Bridge
