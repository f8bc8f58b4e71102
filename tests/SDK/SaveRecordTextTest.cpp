// The stored record stays readable whatever the sections hold, and deleting
// the local profile leaves the stored meta values at their reset values.
#include <gtest/gtest.h>

#include <string>

#include "SaveTestSupport.h"

namespace SaveTesting {
namespace {

using SaveRecordText = SaveTest;

TEST_F(SaveRecordText, TextsThatAreNotValidUtf8AreStoredWithReplacementCharactersAndTheRecordStillLoads) {
    struct Case {
        std::string held;
        std::string stored;
    };
    const Case cases[] = {
        {"caf\xc3", "caf\xef\xbf\xbd"},                            // cut inside a character
        {"\xff\xfe-x", "\xef\xbf\xbd\xef\xbf\xbd-x"},              // bytes that never start one
        {"\xe2\x82", "\xef\xbf\xbd"},                              // a three-byte character cut after two
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // an encoded surrogate
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // an overlong form
        {"ok \xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "ok \xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80"},  // valid, unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.held));
        {
            auto progress = LaunchFull();
            progress->SetName(c.held);
            InstalledProfile()->SaveToDiskNow();
        }
        Restart();
        auto progress = LaunchFull();
        EXPECT_FALSE(Engine::Application::IsQuitRequested()) << "no reset path";
        EXPECT_EQ(progress->Name(), NullableText(c.stored));
        Restart();
    }
}

TEST_F(SaveRecordText, DeleteLocalProfileLeavesTheStoredVersionAtZero) {
    auto progress = LaunchFull();
    progress->SetCounter(8);
    InstalledProfile()->SaveToDiskNow();
    ASSERT_GT(InstalledProfile()->LocalVersion(), 0);
    InstalledProfile()->DeleteLocalProfile();
    EXPECT_EQ(InstalledProfile()->LocalVersion(), 0);
    EXPECT_EQ(Save::DecipherText(Engine::Prefs::GetString("StorageVersion")), "0")
        << "the reset of the sections wrote the version again";
}

}  // namespace
}  // namespace SaveTesting
