// The enciphered local save: its stored form, its schedule, the reset path of
// an unreadable record and saves that the store did not commit.
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <chrono>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveSecurity.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "SaveTestSupport.h"

namespace SaveTesting {
namespace {

using Save::UserProfile;

// Names in the order StorageCommon writes them. The comparison is between whole vectors, so a name
// that is missing, added, respelt or moved fails the test; a new member needs its entry here at
// its written position.
const std::vector<std::string> CommonOrder = {"playerId",
                                              "deviceId",
                                              "email",
                                              "facebookId",
                                              "facebookName",
                                              "facebookEmail",
                                              "googlePlayGamesPlayerId",
                                              "googlePlayGamesPlayerName",
                                              "appleGameCenterPlayerId",
                                              "appleGameCenterPlayerName",
                                              "googleAccountId",
                                              "googleAccountName",
                                              "revenueCount",
                                              "revenueUSDCents",
                                              "lastRevenueTime",
                                              "firstOpenAt",
                                              "installedAt",
                                              "updatedAt",
                                              "adid",
                                              "idfa",
                                              "idfv",
                                              "gaid",
                                              "platform",
                                              "locale",
                                              "origLocale",
                                              "country",
                                              "region",
                                              "timeZone",
                                              "resVersion",
                                              "naviveVersion",
                                              "deviceModel",
                                              "deviceType",
                                              "deviceMemory",
                                              "abtests",
                                              "firebaseInstanceId",
                                              "appleAccountId",
                                              "marketing",
                                              "adCountResetTime",
                                              "adCountStageState",
                                              "adRewardWatchedCount",
                                              "remoteGroupIdDatas",
                                              "campaignTypeCode",
                                              "initialNativeVersion",
                                              "extensions",
                                              "abTestCaseMap",
                                              "subscriptions",
                                              "trackingId",
                                              "activeData"};

// Member names of a JSON object in their stored order.
std::vector<std::string> MemberOrder(const std::string& objectText) {
    // The names are noted while the text is parsed, because nlohmann::json keeps the members of an
    // object sorted by name and the parsed value no longer shows their stored order.
    std::vector<std::string> names;
    nlohmann::json::parser_callback_t note = [&names](int depth, nlohmann::json::parse_event_t event,
                                                      nlohmann::json& parsed) {
        // Depth 1 is the outermost object. For {"a":{"b":1}} only "a" is noted, since "b" is read
        // at depth 2; a nested object needs a call of its own with its own text.
        if (depth == 1 && event == nlohmann::json::parse_event_t::key) names.push_back(parsed.get<std::string>());
        // True keeps the parsed value. The callback only listens, and the check after the parse
        // needs the whole object.
        return true;
    };
    const nlohmann::json parsed = nlohmann::json::parse(objectText, note);
    EXPECT_TRUE(parsed.is_object());
    return names;
}

using SaveProfile = SaveTest;

// The device clock a second ahead, for a save stamped later than the last.
std::chrono::system_clock::time_point ASecondAhead() {
    return std::chrono::system_clock::now() + std::chrono::seconds(1);
}

// No launch is needed here: the record is constructed directly, so what it writes are its
// constructed values and not values loaded from the store.
TEST_F(SaveProfile, AFreshCommonRecordHasEveryMemberInOrder) {
    Save::StorageCommon common;
    std::string text;
    Save::JsonWriter writer(text);
    common.WriteJson(writer);
    // The order is checked on the written text; the json object below is sorted and serves only
    // for the values.
    EXPECT_EQ(MemberOrder(text), CommonOrder);
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["deviceId"], "");
    EXPECT_EQ(json["revenueUSDCents"], 0);
    EXPECT_EQ(json["extensions"], nlohmann::json::object());
    EXPECT_EQ(json["marketing"].size(), 13u);
    EXPECT_EQ(json["marketing"]["adSet"], "");
    // MemberOrder() sees the outermost level only, so the subscriptions are written a second time
    // by themselves to check their own order.
    std::string subscriptions;
    Save::JsonWriter subscriptionsWriter(subscriptions);
    common.Subscriptions().WriteJson(subscriptionsWriter);
    EXPECT_EQ(MemberOrder(subscriptions),
              std::vector<std::string>({"details", "amazonDetails", "androidDetails", "iosDetails"}));
    // The whole object is compared, so a further member or another starting value fails as well.
    EXPECT_EQ(json["activeData"], nlohmann::json({{"lastActiveTime", 0},
                                                  {"totalActiveMinutes", 0},
                                                  {"totalActiveDays", 0},
                                                  {"continuousActiveDays", 0},
                                                  {"activeRevenueUSDCents", 0}}));
}

// Saves a full set of changed values, reads them back in a new process, then saves again and
// compares the two documents. The second half catches a field that loads correctly but is written
// differently afterwards.
TEST_F(SaveProfile, EverySectionRoundTripsThroughSaveAndLoad) {
    {
        // The pointers to the first process's sections live in this block only, so they are
        // released before Restart() takes that process's registry down.
        auto progress = LaunchFull();
        const auto common = InstalledStorage()->Get<Save::StorageCommon>();
        common->SetPlayerId(-42);
        // None is stored as null, and loading skips a null. The value therefore comes back as the
        // constructed empty text, the one difference this round trip expects in a text.
        common->SetEmail(std::nullopt);
        // Larger than a signed 32-bit integer can hold (2147483647), so a path through a signed
        // type would change it.
        common->SetRevenueCount(4000000000u);
        // The largest unsigned 64-bit value. A double cannot hold it exactly, so it also shows
        // that the number passes through the JSON as an integer.
        common->SetRevenueUSDCents(18446744073709551615ull);
        // Characters outside ASCII, quotation marks and a line break: the writer has to escape the
        // last two, or the record would no longer be valid JSON.
        common->SetLocale("zh-CN \"引号\"\n");
        common->Abtests().Set("exp", "b");
        common->AbTestCaseMap().Set("case", -7);
        common->Extensions().Set("ext", "v");
        common->Marketing().SetCampaign("spring");
        common->ActiveData().SetTotalActiveDays(9);
        Save::StorageSubscriptions::SubscriptionDetails details;
        details.SetProductId("sub.month");
        details.SetExpireDate(1700000000000);
        details.SetIsAutoRenewing(true);
        common->Subscriptions().Details().Set("sub.month", details);
        progress->SetCounter(12);
        progress->SetName("named");
        // This writes only because LaunchFull() completed the storage; before the full
        // initialisation the same call leaves the store untouched.
        InstalledProfile()->SaveToDiskNow();
        EXPECT_TRUE(StoredDocument()["StorageCommon"]["email"].is_null()) << "a null text is stored as null";
    }
    // The plain document is kept as text, because the ciphered record is replaced by the second
    // save below.
    const std::string written = StoredDocument().dump();
    Restart();
    auto progress = LaunchFull();
    const auto common = InstalledStorage()->Get<Save::StorageCommon>();
    EXPECT_EQ(common->PlayerId(), -42);
    EXPECT_EQ(common->Email(), NullableText("")) << "a stored null leaves the constructed value";
    EXPECT_EQ(common->RevenueCount(), 4000000000u);
    EXPECT_EQ(common->RevenueUSDCents(), 18446744073709551615ull);
    EXPECT_EQ(common->Locale(), NullableText("zh-CN \"引号\"\n"));
    EXPECT_EQ(common->AbTestCaseMap().Get("case"), -7);
    EXPECT_EQ(common->Marketing().Campaign(), NullableText("spring"));
    EXPECT_EQ(common->ActiveData().TotalActiveDays(), 9u);
    const auto& loaded = common->Subscriptions().Details().Get("sub.month");
    EXPECT_EQ(loaded.ExpireDate(), 1700000000000);
    EXPECT_TRUE(loaded.IsAutoRenewing());
    // The id was not set above, so it stays none. Email differs because its constructed value is
    // the empty text.
    EXPECT_EQ(loaded.TransactionId(), std::nullopt);
    EXPECT_FALSE(common->Extensions().SyncForce) << "a loaded map comes from the parameterless constructor";
    EXPECT_EQ(progress->Counter(), 12);
    EXPECT_EQ(progress->Name(), NullableText("named"));
    // The order of the sections is read from the deciphered text, as StoredDocument() returns an
    // object that is already sorted.
    EXPECT_EQ(MemberOrder(Save::DecipherText(Record())), std::vector<std::string>({"StorageCommon", "Progress"}));

    // Nothing was changed since the load, so this save writes the loaded state alone.
    InstalledProfile()->SaveToDiskNow();
    nlohmann::json again = StoredDocument();
    nlohmann::json before = nlohmann::json::parse(written);
    // Two members differ for known reasons and are taken out of both documents: the save stamps
    // updatedAt, and email went from null to the empty text while loading.
    for (nlohmann::json* document : {&again, &before}) {
        (*document)["StorageCommon"].erase("updatedAt");
        (*document)["StorageCommon"].erase("email");
    }
    EXPECT_EQ(again, before) << "load and save change nothing else";
}

TEST_F(SaveProfile, LoadingIgnoresNullsAndUnknownMembersAndKeepsUnknownSections) {
    // The usable member stands beside a null and an unknown one, so reading DE back shows that
    // neither of them stops the load of the section.
    const nlohmann::json document = {{"StorageCommon", {{"email", nullptr}, {"unknown", 1}, {"country", "DE"}}},
                                     {"SomeoneElse", {{"x", 1}}}};
    // The record is ciphered with the secret that SetUp() configured and put in place before the
    // launch reads it. No commit is needed, since no Restart() comes in between.
    Engine::Prefs::SetString(std::string(UserProfile::storageKey), Save::EncipherText(document.dump()));
    // Launch() alone leaves the storage not fully initialised, so no save can replace the
    // hand-made document before the last check.
    Launch();
    const auto common = InstalledStorage()->Get<Save::StorageCommon>();
    EXPECT_EQ(common->Email(), NullableText(""));
    EXPECT_EQ(common->Country(), NullableText("DE"));
    EXPECT_TRUE(StoredDocument().contains("SomeoneElse")) << "kept until the next save replaces the document";
}

// The steps build on one another: no save before completion, the pending request, the interval, a
// forced save, then pause and quit. Moving a step changes the elapsed time or the record that the
// next one starts from.
TEST_F(SaveProfile, SavesOnItsScheduleOnlyOnceFullyInitialised) {
    Launch();
    const auto profile = InstalledProfile();
    // The request is not lost although nothing is written now: it stays pending and is carried out
    // after the full initialisation below.
    profile->ForceSaveToDisk();
    profile->SaveToDiskNow();
    // 70 frames of one second pass the 60 s interval, so the timed save is shown to be held back
    // too, not just the two direct calls.
    Frames(70, 1.0f);
    EXPECT_FALSE(Engine::Prefs::HasKey("StorageData")) << "nothing before the full initialisation";

    InstalledStorage()->InitializeStorage({std::make_shared<Progress>()}, true);
    // The frames take no time, so the interval cannot be the cause of the save that follows.
    Frames(2, 0.0f);  // the per-frame check is first called two frames later
    EXPECT_TRUE(Engine::Prefs::HasKey("StorageData")) << "the waiting forced save";

    // Counts the saves in `frames` frames of `seconds`.
    auto savesDuring = [this](int frames, float seconds) {
        int saves = 0;
        for (int i = 0; i < frames; ++i) {
            // A save is recognised by a changed record. One frame is stepped per comparison, so a
            // frame adds at most 1 to the count however often it writes.
            const std::string before = Record();
            Frames(1, seconds);
            saves += Record() != before;
        }
        return saves;
    };
    // The interval runs from the save just made, and the 70 s before it do not count: 59 frames
    // give 59 s and no save, the next one reaches 60 s.
    EXPECT_EQ(savesDuring(59, 1.0f), 0);
    EXPECT_EQ(savesDuring(1, 1.0f), 1) << "60 s of unscaled time";
    EXPECT_EQ(savesDuring(30, 1.0f), 0) << "the clock starts again";

    // The version is read before the forced save, so that the check below sees only the change
    // which that save makes.
    const std::int64_t version = profile->LocalVersion();
    Core::SDKUtil::TimeDate::SetNowForTests(&ASecondAhead);  // a later server time than the last save's
    profile->ForceSaveToDisk();
    // With a frame of zero seconds only the request can bring about the save; the interval stands
    // at 30 s.
    EXPECT_EQ(savesDuring(1, 0.0f), 1) << "a forced save within a frame";
    // Ends the shifted clock, so the saves at pause and at quit run without it.
    Core::SDKUtil::TimeDate::SetNowForTests(nullptr);
    EXPECT_EQ(profile->LocalVersion(), version + 1) << "each save stamps updatedAt";

    std::string before = Record();
    // No frame is stepped between this and the check, so the save must happen inside the pause
    // notification itself. A paused application may get no further frame.
    Engine::Application::SetPaused(true);
    EXPECT_NE(Record(), before) << "at pause";
    before = Record();
    Engine::Application::SetPaused(false);
    EXPECT_EQ(Record(), before) << "not at resume";

    // The change asks for a save soon, but no frame follows to carry it out, so only the shutdown
    // can write the 99.
    InstalledStorage()->Get<Progress>()->SetCounter(99);
    Engine::Application::Shutdown();
    // Memory is dropped and the file read again; a value set in the store without a commit would
    // not be found.
    Restart();
    EXPECT_EQ(StoredDocument()["Progress"]["counter"], 99) << "at quit, committed";
}

// A save that throws must neither break the frame loop nor use up the request that caused it.
TEST_F(SaveProfile, AFailingSaveIsLoggedAndTriedOnEveryFrameUntilItSucceeds) {
    auto progress = LaunchFull();
    int failures = 2;
    auto failTwice = [&] {
        if (failures-- > 0) throw Engine::Exception("not yet");
    };
    // Update tasks run while the sections are turned into JSON, so a task that throws makes the
    // save fail before anything is written.
    InstalledStorage()->AddStorageUpdateTask(failTwice);
    InstalledProfile()->ForceSaveToDisk();
    // The exception does not leave the frame: it ends up in the error log, and the store still has
    // no record.
    Frames(1);
    EXPECT_FALSE(Engine::Prefs::HasKey("StorageData"));
    EXPECT_TRUE(Logged("[UserProfile] Immediate save failed: ")) << ::testing::PrintToString(Errors());
    // The failing task is gone: the next frame saves.
    Frames(1);
    // ForceSaveToDisk() was not called again, so the first request outlived the failure.
    EXPECT_TRUE(Engine::Prefs::HasKey("StorageData"));
}

TEST_F(SaveProfile, AStoreThatDoesNotCommitMakesTheSaveReportFailureAndKeepsThePreviousRecord) {
    auto progress = LaunchFull();
    progress->SetCounter(1);
    // The committed record with counter 1 is what the last check compares with, so the test cannot
    // go on without it.
    ASSERT_TRUE(InstalledProfile()->SaveToLocal());
    {
        // Another connection holds the write lock: the store's commit fails
        // once it has waited for it.
        Engine::Prefs::SetBusyTimeoutForTests(std::chrono::milliseconds(50));
        // Opened without the create flag: the file has to exist already, which the successful save
        // above ensures.
        SQLite::Database other(PrefsFile().string(), SQLite::OPEN_READWRITE);
        // EXCLUSIVE takes the lock at once. A plain BEGIN is deferred in SQLite and would hold
        // nothing until its first statement on the database.
        other.exec("BEGIN EXCLUSIVE");
        progress->SetCounter(2);
        // The failure is told by the return value and not by an exception; a caller that ignores
        // it takes the save for done.
        EXPECT_FALSE(InstalledProfile()->SaveToLocal());
        // Releases the lock before Restart() opens the same file again.
        other.exec("ROLLBACK");
    }
    // Drops the counter of 2 still held in memory, so that the next line reads the file.
    Restart();
    EXPECT_EQ(StoredDocument()["Progress"]["counter"], 1) << "the record of the last committed save";
}

// A stored record the profile cannot read.
struct Unreadable {
    // Used as the suffix of the generated test's name, so GoogleTest allows only letters, digits
    // and underscores, and no two entries may share one.
    const char* name;
    // Receives the valid record just saved and returns the text to store in its place. Entries
    // that build their text from nothing ignore the argument.
    std::function<std::string(const std::string& validRecord)> make;
};

// Forms a record by the steps of key derivation, AES-GCM and Base64, with a secret of the caller's
// choice. With Secret the result deciphers, so a failure then comes from the content; with another
// secret the deciphering itself fails.
std::string Seal(const std::string& plain, const std::string& secret) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data());
    return Save::Base64::Encode(
        Save::AesGcmCipher::Encrypt(std::span(bytes, plain.size()), Save::KeyFromSecret(secret)));
}

// The entries fail at different stages of reading: decoding the Base64, authenticating the
// ciphertext, parsing the JSON, and fitting a value into its field, as with -1 for an unsigned
// count. All of them must end in the same reset.
const Unreadable unreadables[] = {
    {"OneByteAltered",
     [](const std::string& record) {
         // The change is made to the decoded bytes and encoded again, so the text stays valid
         // Base64 and it is the authentication of AES-GCM that rejects it.
         auto blob = Save::Base64::Decode(record);
         blob[blob.size() / 2] ^= 0x01;
         return Save::Base64::Encode(blob);
     }},
    {"AnotherSecret", [](const std::string&) { return Seal(R"({"Progress":{"counter":5}})", "another secret"); }},
    {"Truncated",
     [](const std::string& record) {
         auto blob = Save::Base64::Decode(record);
         // Five bytes fewer, again in valid Base64: the authentication no longer matches what is
         // left.
         blob.resize(blob.size() - 5);
         return Save::Base64::Encode(blob);
     }},
    {"NotBase64", [](const std::string&) { return std::string("%%%"); }},
    {"MalformedJson", [](const std::string&) { return Seal(R"({"Progress":)", Secret); }},
    {"ValueDoesNotFit", [](const std::string&) { return Seal(R"({"StorageCommon":{"revenueCount":-1}})", Secret); }},
};

class SaveProfileUnreadable : public SaveTest, public ::testing::WithParamInterface<Unreadable> {};

// Stores a valid record, damages it, and follows three further processes: the start that fails and
// resets, a look at what it committed, and a normal start as a new installation.
TEST_P(SaveProfileUnreadable, TakesTheResetPathKeepingABackupAndOtherPartsKeys) {
    {
        auto progress = LaunchFull();
        progress->SetCounter(5);
        // Sets the run-once flag, so the reset has a flag to remove and the last check can tell
        // that it did. The save below commits it together with the record.
        InstalledStorage()->RunOnce([] {});
        InstalledProfile()->SaveToDiskNow();
    }
    const std::string damaged = GetParam().make(Record());
    Engine::Prefs::SetString("StorageData", damaged);
    // Keys in the same store that are not part of the save. The reset must delete its own keys one
    // by one, since clearing the whole store would take these along.
    const std::vector<std::string> others = {"DaZudu_Local_Cached_DeviceId", "token", "refreshToken", "loginResponse",
                                             "local_bi_event_seq"};
    for (const std::string& key : others) Engine::Prefs::SetString(key, "kept " + key);
    // Restart() keeps only committed values, so without this the next launch would find the
    // undamaged record.
    ASSERT_TRUE(Engine::Prefs::Save());
    Restart();

    // The type is left open because the entries fail in different libraries. StartProcess()
    // rethrows the exception held by the faulted launch task.
    EXPECT_ANY_THROW(Launch()) << "the failure reaches the launch step";
    EXPECT_TRUE(Logged("LoadLocalProfile decrypt failed: "));
    EXPECT_TRUE(Logged("检测到存档错误，正在清除所有本地存档并重新启动..."));
    // The quit is only requested at this point; the Restart() below plays the end of the process.
    EXPECT_TRUE(Engine::Application::IsQuitRequested());

    Restart();  // what was committed before the quit
    // The copy is the damaged text exactly as it was found, not a repaired or newly ciphered form.
    EXPECT_EQ(Engine::Prefs::GetString(std::string(UserProfile::unreadableStorageKey)), damaged);
    for (std::string_view key : {UserProfile::storageKey, UserProfile::localVersionKey, UserProfile::serverVersionKey,
                                 Save::Storage::runOnceKey})
        EXPECT_FALSE(Engine::Prefs::HasKey(std::string(key))) << key;
    for (const std::string& key : others) EXPECT_EQ(Engine::Prefs::GetString(key), "kept " + key);

    // The reset must leave a store from which a normal launch succeeds, or the player would meet
    // the same failure on every start.
    auto progress = LaunchFull();
    EXPECT_EQ(progress->Counter(), 0) << "a new installation";
    EXPECT_TRUE(InstalledStorage()->RunOnce([] {})) << "one-time actions run again";
}

// Names the tests after the entries; by default GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(Records, SaveProfileUnreadable, ::testing::ValuesIn(unreadables),
                         [](const auto& info) { return std::string(info.param.name); });

// The second start that found an unreadable record replaced the first kept
// copy of the player's progress.
TEST_F(SaveProfile, ASecondUnreadableRecordIsKeptBesideTheFirst) {
    // Each round is a complete failing start: store the text, commit it, begin a process, fail,
    // begin another. The order matters, as the first text must get the plain key and the second
    // the numbered one.
    for (const std::string damaged : {"%%%first", "%%%second"}) {
        Engine::Prefs::SetString(std::string(UserProfile::storageKey), damaged);
        ASSERT_TRUE(Engine::Prefs::Save());
        Restart();
        EXPECT_ANY_THROW(Launch());
        // Drops what the failed launch left in memory, so the next round and the checks see only
        // what the reset committed.
        Restart();
    }
    EXPECT_EQ(Engine::Prefs::GetString("StorageData.Unreadable"), "%%%first");
    EXPECT_EQ(Engine::Prefs::GetString("StorageData.Unreadable.2"), "%%%second");
}

TEST_F(SaveProfile, ADamagedMetaValueReadsAsZeroAndTheRecordStillLoads) {
    {
        auto progress = LaunchFull();
        progress->SetCounter(3);
        InstalledProfile()->SaveToDiskNow();
    }
    // Plain text where a ciphered value belongs. Reading it fails, but the version is only a side
    // value, so the failure is logged and the record is loaded all the same.
    Engine::Prefs::SetString("StorageVersion", "garbage");
    ASSERT_TRUE(Engine::Prefs::Save());
    Restart();
    auto progress = LaunchFull();
    EXPECT_EQ(progress->Counter(), 3);
    EXPECT_TRUE(Logged("Failed to decrypt version for StorageVersion: "));
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
}

// The deletion has two halves: the stored keys go at once, and the sections in memory are reset,
// which itself asks for a new save.
TEST_F(SaveProfile, DeleteLocalProfileKeepsTheNewContentHashAndSavesTheEmptiedRecord) {
    auto progress = LaunchFull();
    const auto profile = InstalledProfile();
    profile->SetSaveNewLocalContentHash("pending");
    profile->SetLocalContentHash("hash");
    progress->SetCounter(8);
    profile->SaveToDiskNow();
    profile->DeleteLocalProfile();
    // Checked before a frame runs, because the next frame writes the record again.
    EXPECT_FALSE(Engine::Prefs::HasKey("StorageData"));
    EXPECT_FALSE(Engine::Prefs::HasKey("ContentHash"));
    EXPECT_TRUE(Engine::Prefs::HasKey("NewContentHash"));
    EXPECT_EQ(profile->LocalContentHash(), std::nullopt);
    EXPECT_EQ(progress->Counter(), 0);
    // Carries out the save that the reset asked for. It is asked for even though the player id was
    // 0 already, since that setter notifies on equal values too.
    Frames(1);
    EXPECT_EQ(StoredDocument()["Progress"]["counter"], 0) << "the player id's reset forced the save";
}

// Two rules for ids are shown: a device id is filled in only while the record has none, and a
// Firebase id is replaced only by a text that is not empty. Plain facts such as the model are
// taken over.
TEST_F(SaveProfile, TheCommonRecordFollowsTheDeviceFactsWithoutReplacingItsIds) {
    Launch();
    Core::Environment& env = Core::SDK::Env();
    env.SetDeviceId("device-new");
    // The environment has no Firebase id yet; the record's earlier one must survive that.
    env.SetFirebaseInstanceId("");
    env.SetDeviceModel("Pixel");
    const auto common = InstalledStorage()->Get<Save::StorageCommon>();
    common->SetDeviceId("device-old");
    common->SetFirebaseInstanceId("token-old");
    InstalledStorage()->UpdateStorageCommon();
    EXPECT_EQ(common->DeviceId(), NullableText("device-old"));
    EXPECT_EQ(common->FirebaseInstanceId(), NullableText("token-old"));
    EXPECT_EQ(common->DeviceModel(), NullableText("Pixel"));
    EXPECT_EQ(common->Platform(), DadodeZOZ::API::Platform::PLATFORM_GOOGLE);
    // Now the reverse for both: the environment has a Firebase id and the record's device id is
    // empty, so both values are taken from the environment.
    env.SetFirebaseInstanceId("token-new");
    common->SetDeviceId("");
    InstalledStorage()->UpdateStorageCommon();
    EXPECT_EQ(common->FirebaseInstanceId(), NullableText("token-new"));
    EXPECT_EQ(common->DeviceId(), NullableText("device-new"));
}

// Configure() replaces the secret written by SetUp() and clears the cached configuration, so the
// signature is computed with the key of the published test case.
TEST_F(SaveProfile, SignatureIsTheHmacOfTheSecretAsHex) {
    // RFC 4231 test case 2.
    Configure(folder / "resources", "Jefe");
    const std::string data = "what do ya want for nothing?";
    EXPECT_EQ(Save::SaveSecurity::CalculateSignature(
                  std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // Empty input still gives a full signature: 32 bytes of SHA-256, two hex digits each.
    EXPECT_EQ(Save::SaveSecurity::CalculateSignature({}).size(), 64u);
}

}  // namespace
}  // namespace SaveTesting
