/*
 * Checks which device id GetDeviceId hands out, how it is stored and what it logs. A test scripts
 * the Android id, or makes its query throw, and then asks for the id. The first call takes the
 * Android id or makes a random UUID and stores the result in the preferences; later calls answer
 * from there. A test must therefore script the device before its first call, or reset the
 * preferences in between.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/UniqueDeviceId.h"
#include "tests/Support/ScratchDir.h"

using DadodeZOZ::Native::UniqueDeviceId;
using Engine::LogType;
using Engine::Android::AndroidDevice;
namespace Prefs = RovuzoVurozarur::Utility::Prefs;

namespace {

constexpr char AndroidIdQuery[] = "android.provider.Settings$Secure.getString";

class DeviceId : public NativeTestSupport::NativeTest {
protected:
    // No console line may carry the whole id: it is a login credential.
    void ExpectNeverLoggedWhole(const std::string& id) const {
        // An empty id would fail here on any line, because find("") answers 0 and not npos.
        for (const auto& line : Lines()) EXPECT_EQ(line.Message.find(id), std::string::npos) << line.Message;
    }
    // Matches the whole string against a lowercase version 4 UUID: the third group starts with 4
    // and the fourth with 8, 9, a or b.
    static bool IsRandomUuid(const std::string& id) {
        static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
        return std::regex_match(id, uuid);
    }
};

TEST_F(DeviceId, IsTheAndroidIdStoredOnTheFirstCall) {
    const std::string id = UniqueDeviceId::GetDeviceId();

    EXPECT_EQ(id, "5f3c9a1e7b2d4c60");
    // The key is spelled out, so a renamed key fails here; a lookup through PREF_KEY would follow
    // the rename.
    EXPECT_EQ(Prefs::GetString("DaZudu_Local_Cached_DeviceId"), id);
    EXPECT_EQ(console.Messages(LogType::Log), std::vector<std::string>{"[DeviceId] Final ID: 5f3c9a…"});
    ExpectNeverLoggedWhole(id);
}

TEST_F(DeviceId, IsARandomUuidWhenTheSystemHasNoRealAndroidId) {
    for (const char* androidId : {"", "unknown", "UNKNOWN", "Unknown"}) {
        SCOPED_TRACE(androidId);
        // Without this reset the id stored in the previous round would be returned and the new
        // Android id never read.
        NativeTestSupport::ResetDevice();
        console.Clear();
        ChangeAndroid([&](auto& p) { p.AndroidId = androidId; });

        const std::string id = UniqueDeviceId::GetDeviceId();

        EXPECT_TRUE(IsRandomUuid(id)) << id;
        EXPECT_EQ(Prefs::GetString(UniqueDeviceId::PREF_KEY), id);
        EXPECT_EQ(console.Messages(LogType::Warning), std::vector<std::string>{"[DeviceId] 生成了临时的随机 UUID"});
        EXPECT_EQ(console.Messages(LogType::Log),
                  std::vector<std::string>{"[DeviceId] Final ID: " + id.substr(0, 6) + "…"});
        ExpectNeverLoggedWhole(id);
    }
}

TEST_F(DeviceId, AFailingAndroidIdQueryLogsAndFallsBackToARandomUuid) {
    AndroidDevice::ThrowOn(AndroidIdQuery, {"java.lang.SecurityException", "denied"});

    const std::string id = UniqueDeviceId::GetDeviceId();

    EXPECT_TRUE(IsRandomUuid(id)) << id;
    EXPECT_EQ(console.Messages(LogType::Error),
              std::vector<std::string>{"[DeviceId] Android ID 获取失败: java.lang.SecurityException: denied"});
    EXPECT_TRUE(console.Contains("[DeviceId] 生成了临时的随机 UUID", LogType::Warning));
}

TEST_F(DeviceId, OnceStoredStaysAndAsksAndroidNoMore) {
    ChangeAndroid([](auto& p) { p.AndroidId = "unknown"; });
    const std::string first = UniqueDeviceId::GetDeviceId();
    console.Clear();

    // A readable Android id appearing later does not replace the random one.
    ChangeAndroid([](auto& p) { p.AndroidId = "0123456789abcdef"; });
    EXPECT_EQ(UniqueDeviceId::GetDeviceId(), first);
    // The count covers both calls, so the second one made no query.
    EXPECT_EQ(AndroidDevice::CallCount(AndroidIdQuery), 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DeviceId, IsKeptAcrossAReopenOfThePreferences) {
    const TestSupport::ScratchDir scratch("native-device-id");
    const std::filesystem::path store = scratch / "data" / "prefs.db";
    Engine::Prefs::Open(store);
    const std::string first = UniqueDeviceId::GetDeviceId();

    // The test never saves by itself, so the id survives only if GetDeviceId saved it.
    Engine::Prefs::ResetForTests();  // the process ends; only what was saved remains
    Engine::Prefs::Open(store);
    ChangeAndroid([](auto& p) { p.AndroidId = "0123456789abcdef"; });

    EXPECT_EQ(UniqueDeviceId::GetDeviceId(), first);
    EXPECT_EQ(AndroidDevice::CallCount(AndroidIdQuery), 1);
    // Lets go of the store before the scratch folder goes out of scope; the fixture's own reset
    // comes later than that.
    Engine::Prefs::ResetForTests();
}

// The visible part is the smaller of six characters and half the length, rounded down: 36
// characters show 6, 8 show 4, and 1 shows none.
TEST(DeviceIdShortened, ShowsAtMostSixCharactersAndNeverHalfOfAShortId) {
    EXPECT_EQ(UniqueDeviceId::Shortened("3f6e2b9c-41d7-4a58-9e0f-7c2a1d5b8e34"), "3f6e2b…");
    EXPECT_EQ(UniqueDeviceId::Shortened("abcdefgh"), "abcd…");
    EXPECT_EQ(UniqueDeviceId::Shortened("a"), "…");
}

}  // namespace
