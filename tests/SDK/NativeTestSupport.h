#pragma once
// Shared by the device bridge tests: a fresh Android device, device profile,
// preferences and device-kind cache for every test, and the console lines
// the test wrote.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Android/AndroidDevice.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AppSysUtils.h"

namespace NativeTestSupport {

inline void ResetDevice() {
    Engine::Android::AndroidDevice::Reset();
    Engine::DeviceProfile::ResetForTests();
    Engine::Prefs::ResetForTests();
    DadodeZOZ::Native::AppSysUtils::ResetForTests();
}

// A scripted Java failure, as the device would throw it.
inline Engine::Android::JavaException Boom() { return {"java.lang.RuntimeException", "boom"}; }

class NativeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDevice(); }
    void TearDown() override { ResetDevice(); }

    template <class Change>
    static void ChangeAndroid(Change change) {
        Engine::Android::DeviceProfile profile = Engine::Android::AndroidDevice::Profile();
        change(profile);
        Engine::Android::AndroidDevice::SetProfile(profile);
    }
    template <class Change>
    static void ChangeEngine(Change change) {
        Engine::DeviceProfile::Update(change);
    }

    std::vector<Engine::Console::Entry> Lines() const { return console.Entries(); }

    Engine::Console::Capture console;
};

}  // namespace NativeTestSupport
