/*
 * Checks the preferences facade over the engine's store, using a real database file in a scratch
 * directory. Both layers keep state for the whole process, the store its values and the facade its
 * user id, so both are reset around each test. Values are written through the facade and read back
 * through it or straight from the engine store, which shows the key really used. Whether a write
 * reached the disk is found by reopening the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "tests/Support/ScratchDir.h"

namespace Prefs = RovuzoVurozarur::Utility::Prefs;
namespace fs = std::filesystem;

namespace {

class UtilityPrefs : public ::testing::Test {
protected:
    // Resets before opening too, so values or a user id left by an earlier test in the same
    // process cannot leak in.
    void SetUp() override {
        Engine::Prefs::ResetForTests();
        Prefs::ResetForTests();
        Engine::Prefs::Open(dir / "prefs.db");
    }
    void TearDown() override {
        Engine::Prefs::ResetForTests();
        Prefs::ResetForTests();
    }

    // Whether `key` reached the disk: a fresh store sees only flushed writes.
    bool Flushed(const std::string& key) {
        // The reset drops unsaved values without writing them, so a key found after reopening came
        // from the file. The reopened store stays in use for the rest of the test.
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(dir / "prefs.db");
        return Engine::Prefs::HasKey(key);
    }

    // Declared before dir, which is built from it; members are initialised in the order of their
    // declaration.
    TestSupport::ScratchDir scratch{"utility-prefs"};
    fs::path dir = scratch / "data";  // made by the store
};

// The setters save at once unless told not to, the per-user ones included. No user id is set here,
// so the per-user key of k is _k.
TEST_F(UtilityPrefs, WritesFlushExactlyWhenTheyShould) {
    struct Case {
        const char* name;
        std::function<void()> write;
        const char* key;
        bool flushed;
    };
    const Case cases[] = {
        {"SetInt without save", [] { Prefs::SetInt("k", 1, false); }, "k", false},
        {"SetFloat without save", [] { Prefs::SetFloat("k", 1.5f, false); }, "k", false},
        {"SetString without save", [] { Prefs::SetString("k", "v", false); }, "k", false},
        {"SetInt", [] { Prefs::SetInt("k", 1); }, "k", true},
        {"SetFloat", [] { Prefs::SetFloat("k", 1.5f); }, "k", true},
        {"SetString", [] { Prefs::SetString("k", "v"); }, "k", true},
        {"SetBool", [] { Prefs::SetBool("k", false); }, "k", true},
        {"SetUserInt", [] { Prefs::SetUserInt("k", 1); }, "_k", true},
        {"SetUserFloat", [] { Prefs::SetUserFloat("k", 1.5f); }, "_k", true},
        {"SetUserString", [] { Prefs::SetUserString("k", "v"); }, "_k", true},
        {"SetUserBool", [] { Prefs::SetUserBool("k", true); }, "_k", true},
        {"three writes and one Save",
         [] {
             // Neither write saves by itself; the one Save at the end has to carry what is pending
             // to the disk.
             Prefs::SetInt("a", 1, false);
             Prefs::SetString("k", "v", false);
             EXPECT_TRUE(Prefs::Save());
         },
         "k", true},
    };
    for (const Case& c : cases) {
        Engine::Prefs::DeleteAll();
        // The clearing has to be saved too: otherwise Flushed would reload the k of an earlier
        // case from the file, and the cases without a save would find it.
        Engine::Prefs::Save();
        c.write();
        EXPECT_EQ(Flushed(c.key), c.flushed) << c.name;
    }
}

TEST_F(UtilityPrefs, PerUserKeysJoinTheUserIdAndTheKey) {
    // The stored key is the user id, an underscore and the key; with no id set, coins becomes
    // _coins.
    Prefs::SetUserInt("coins", 5);
    EXPECT_EQ(Engine::Prefs::GetInt("_coins"), 5);

    Prefs::SetUserId("42");
    EXPECT_FALSE(Prefs::HasUserKey("coins"));
    // Another user does not see the 5 stored under _coins: 42_coins does not exist yet, so the
    // default 7 comes back.
    EXPECT_EQ(Prefs::GetUserInt("coins", 7), 7);
    Prefs::SetUserInt("coins", 3);
    Prefs::SetUserFloat("speed", 2.5f);
    Prefs::SetUserString("name", "ann");
    Prefs::SetUserBool("vip", true);
    EXPECT_EQ(Engine::Prefs::GetInt("42_coins"), 3);
    EXPECT_EQ(Engine::Prefs::GetFloat("42_speed"), 2.5f);
    EXPECT_EQ(Engine::Prefs::GetString("42_name"), "ann");
    // A boolean is kept as an integer, so the engine store reads it with GetInt.
    EXPECT_EQ(Engine::Prefs::GetInt("42_vip"), 1);
    EXPECT_TRUE(Prefs::HasUserKey("coins"));
    EXPECT_EQ(Prefs::GetUserInt("coins", 7), 3);
    EXPECT_EQ(Prefs::GetUserFloat("speed", 0), 2.5f);
    EXPECT_EQ(Prefs::GetUserString("name", "x"), "ann");
    EXPECT_TRUE(Prefs::GetUserBool("vip", false));
    EXPECT_EQ(Prefs::GetUserString("missing", "x"), "x");
}

TEST_F(UtilityPrefs, BooleansAreOneAndZeroAndOnlyOneReadsTrue) {
    Prefs::SetBool("on", true);
    Prefs::SetBool("off", false);
    Prefs::SetInt("two", 2);
    Prefs::SetInt("minus", -1);
    Prefs::SetUserInt("two", 2);
    EXPECT_EQ(Prefs::GetInt("on"), 1);
    EXPECT_EQ(Prefs::GetInt("off"), 0);
    EXPECT_TRUE(Prefs::GetBool("on", false));
    EXPECT_FALSE(Prefs::GetBool("off", true));
    // The default is true here, so a false can only come from the stored 2. The default counts for
    // missing keys alone, not for stored values other than 0 and 1.
    EXPECT_FALSE(Prefs::GetBool("two", true));
    EXPECT_FALSE(Prefs::GetBool("minus", true));
    EXPECT_FALSE(Prefs::GetUserBool("two", true));
    EXPECT_TRUE(Prefs::GetBool("missing", true));
    EXPECT_FALSE(Prefs::GetBool("missing", false));
    EXPECT_TRUE(Prefs::GetUserBool("missing", true));
}

// Without a default argument the getters fall back to zero or an empty string; with one, they hand
// it back unchanged.
TEST_F(UtilityPrefs, MissingKeysAnswerTheDefaults) {
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
    EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetString("missing"), "");
    EXPECT_EQ(Prefs::GetString("missing", "d"), "d");
}

TEST_F(UtilityPrefs, HasSettingAnswersAsHasKeyAndDeletesReachTheStore) {
    Prefs::SetString("GAME_VERSION", "1.2.0");
    Prefs::SetInt("other", 1);
    EXPECT_TRUE(Prefs::HasSetting("GAME_VERSION"));
    EXPECT_EQ(Prefs::HasSetting("GAME_VERSION"), Prefs::HasKey("GAME_VERSION"));
    // Compares the two calls for a missing key as well, so they have to agree on both answers.
    EXPECT_EQ(Prefs::HasSetting("nothing"), Prefs::HasKey("nothing"));

    Prefs::DeleteKey("GAME_VERSION");
    EXPECT_FALSE(Prefs::HasKey("GAME_VERSION"));
    EXPECT_TRUE(Prefs::HasKey("other"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("other"));
    EXPECT_TRUE(Prefs::Save());
    // Reopening shows that the deletion itself was saved; a deletion made only in memory would
    // bring the key back.
    EXPECT_FALSE(Flushed("other"));
}

TEST_F(UtilityPrefs, SaveAnswersFalseWhileTheStoreHoldsNoFile) {
    Engine::Prefs::ResetForTests();  // in memory only, as before the app opens its store
    // Written without saving, so the explicit Save below is the first attempt to reach a file. It
    // fails, yet the value stays readable from memory.
    Prefs::SetInt("k", 1, false);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("k"), 1);
}

}  // namespace
