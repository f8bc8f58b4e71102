// The profile's hooks for a cloud copy of the record: the record as an
// enciphered blob, loading a replaced record from one, and the conflict state
// that EventProfileReplaced ends. The game logic drives them; here the tests
// take its place through the profile's friend.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "SaveTestSupport.h"

namespace DadodeZOZ::Save {

// What the game logic's cloud-save code reaches of the profile.
struct UserProfileCloudSave {
    static std::vector<std::uint8_t> RecordToBlob(UserProfile& profile) { return profile.RecordToBlob(); }
    static void LoadRecordFromBlob(UserProfile& profile, std::span<const std::uint8_t> blob) {
        profile.LoadRecordFromBlob(blob);
    }
    // Returned by reference, like the two below, so that a test can put the profile into a state
    // as well as read it.
    static bool& WaitingForConflictResolution(UserProfile& profile) { return profile._waitingForConflictResolution; }
    static bool& UploadDisabledDueToSyncFailure(UserProfile& profile) {
        return profile._uploadDisabledDueToSyncFailure;
    }
    static std::optional<Engine::CompletionSource<>>& ConflictResolution(UserProfile& profile) {
        return profile._conflictResolutionTcs;
    }
};

}  // namespace DadodeZOZ::Save

namespace SaveTesting {
namespace {

using Cloud = Save::UserProfileCloudSave;
using Save::UserProfile;

// Enciphers any text under any secret, which lets a test choose where loading fails: at the
// deciphering with a foreign secret, or later with the right secret and bad content.
std::vector<std::uint8_t> Seal(const std::string& plain, const std::string& secret) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data());
    return Save::AesGcmCipher::Encrypt(std::span(bytes, plain.size()), Save::KeyFromSecret(secret));
}

// The reverse of Seal for the tests' own secret. The ordered JSON type keeps the keys as they were
// written, which the check of the first key relies on; the default type would sort "Progress"
// before "StorageCommon".
nlohmann::ordered_json Open(const std::vector<std::uint8_t>& blob) {
    const std::vector<std::uint8_t> plain = Save::AesGcmCipher::Decrypt(blob, Save::KeyFromSecret(Secret));
    return nlohmann::ordered_json::parse(plain.begin(), plain.end());
}

using SaveCloudCopy = SaveTest;

TEST_F(SaveCloudCopy, TheBlobIsEmptyUntilFullyInitialisedThenTheEncipheredDocumentWithTasksDrained) {
    Launch();
    const auto profile = InstalledProfile();
    EXPECT_TRUE(Cloud::RecordToBlob(*profile).empty());

    auto progress = std::make_shared<Progress>();
    InstalledStorage()->InitializeStorage({progress}, true);
    // The task is only queued here. The counter can be 4 in the blob only if RecordToBlob runs the
    // queue before it writes the document.
    InstalledStorage()->AddStorageUpdateTask([progress] { progress->SetCounter(4); });
    const nlohmann::ordered_json document = Open(Cloud::RecordToBlob(*profile));
    EXPECT_EQ(document.begin().key(), "StorageCommon");
    EXPECT_EQ(document["Progress"]["counter"], 4) << "the update tasks ran before the serialisation";
    EXPECT_EQ(document["StorageCommon"]["deviceId"], Core::SDK::Env().DeviceId()) << "the common record refreshed";
    EXPECT_FALSE(Engine::Prefs::HasKey("StorageData")) << "making the blob stores nothing";
}

TEST_F(SaveCloudCopy, AReplacedRecordIsAppliedEndsTheConflictOnTheEventAndReachesTheDiskAtTheNextSave) {
    auto progress = LaunchFull();
    const auto profile = InstalledProfile();
    progress->SetCounter(9);
    progress->SetName("server copy");
    // From here three states are kept apart: the blob holds 9, while the members and then the disk
    // are set to 5. Each later check can thus tell which one it sees.
    const std::vector<std::uint8_t> serverCopy = Cloud::RecordToBlob(*profile);
    progress->SetCounter(5);
    progress->SetName("local");
    profile->SaveToDiskNow();
    ASSERT_EQ(StoredDocument()["Progress"]["counter"], 5);

    // The game logic met a conflict and waits for its resolution.
    Cloud::WaitingForConflictResolution(*profile) = true;
    // The source lives inside the profile's optional, and this reference points into it. The task
    // is taken before the event, as a waiting caller would hold it.
    Engine::CompletionSource<>& resolution = Cloud::ConflictResolution(*profile).emplace();
    const Engine::Task<> resolved = resolution.Task();

    const std::int64_t version = profile->LocalVersion();
    Cloud::LoadRecordFromBlob(*profile, serverCopy);
    // The section object registered at launch is filled in place, so the pointer the test already
    // holds shows the loaded values.
    EXPECT_EQ(progress->Counter(), 9);
    EXPECT_EQ(progress->Name(), NullableText("server copy"));
    EXPECT_EQ(profile->LocalVersion(), version) << "loading sets the members directly";
    EXPECT_TRUE(Cloud::WaitingForConflictResolution(*profile)) << "until the game logic says it replaced the record";
    EXPECT_FALSE(resolved.IsCompleted());

    // The handler runs within Dispatch, so its effects can be checked on the next line.
    Core::EventBus::Dispatch(Core::EventProfileReplaced());
    EXPECT_FALSE(Cloud::WaitingForConflictResolution(*profile));
    EXPECT_TRUE(resolved.IsCompletedSuccessfully());
    EXPECT_EQ(StoredDocument()["Progress"]["counter"], 5) << "the event itself does not save";

    // Pausing the application makes the profile save, which finally replaces the 5 on disk with 9.
    Engine::Application::SetPaused(true);
    EXPECT_EQ(StoredDocument()["Progress"]["counter"], 9) << "the next save writes the replaced record";
    Restart();
    // A new section object after the restart, so its values can come only from the store.
    auto reloaded = LaunchFull();
    EXPECT_EQ(reloaded->Counter(), 9);
    EXPECT_EQ(reloaded->Name(), NullableText("server copy"));
}

TEST_F(SaveCloudCopy, TheEventClearsTheWaitFromConstructionOnAndLeavesTheUploadFlag) {
    Launch();  // not fully initialised: the profile listens from its construction
    const auto profile = InstalledProfile();
    // Both flags are raised so that the event can be seen to clear one and leave the other.
    Cloud::WaitingForConflictResolution(*profile) = true;
    Cloud::UploadDisabledDueToSyncFailure(*profile) = true;
    Core::EventBus::Dispatch(Core::EventProfileReplaced());
    EXPECT_FALSE(Cloud::WaitingForConflictResolution(*profile));
    EXPECT_TRUE(Cloud::UploadDisabledDueToSyncFailure(*profile));
    EXPECT_FALSE(Cloud::ConflictResolution(*profile).has_value()) << "the handler creates no completion source";

    // The reference is read again after two events, so the handler must complete the source but
    // leave it in the optional. Completing it a second time must not raise an error.
    Engine::CompletionSource<>& resolution = Cloud::ConflictResolution(*profile).emplace();
    Core::EventBus::Dispatch(Core::EventProfileReplaced());
    Core::EventBus::Dispatch(Core::EventProfileReplaced());
    EXPECT_TRUE(resolution.Task().IsCompletedSuccessfully());
    EXPECT_FALSE(Logged("EventBus Exception")) << "a second event finds the source completed and is quiet";
}

// The profile is destroyed at the end of the inner scope, before the event. Its destructor has to
// end the subscription, or the bus would call into an object that no longer exists.
TEST_F(SaveCloudCopy, ADroppedProfileNoLongerHearsTheEvent) {
    { UserProfile dropped; }
    Core::EventBus::Dispatch(Core::EventProfileReplaced());
    EXPECT_FALSE(Logged("EventBus Exception"));
}

// A cloud copy the profile cannot read.
struct BadBlob {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    // Gets a valid blob by value and returns the bad one; entries that build their own ignore it.
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t> validBlob)> make;
};

// The cases fail at different depths. An altered, truncated or foreign blob does not pass the
// authenticated deciphering. The last two are sealed with the right secret, so they decipher and
// fail only when the JSON is parsed or when the text "x" meets the numeric counter.
const BadBlob badBlobs[] = {
    {"OneByteAltered",
     [](std::vector<std::uint8_t> blob) {
         // One flipped bit is enough, since GCM authenticates the whole ciphertext.
         blob[blob.size() / 2] ^= 0x01;
         return blob;
     }},
    {"AnotherSecret", [](std::vector<std::uint8_t>) { return Seal(R"({"Progress":{"counter":7}})", "another"); }},
    {"Truncated",
     [](std::vector<std::uint8_t> blob) {
         blob.resize(blob.size() - 5);
         return blob;
     }},
    {"Empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(); }},
    {"MalformedJson", [](std::vector<std::uint8_t>) { return Seal(R"({"Progress":)", Secret); }},
    {"ValueDoesNotFit", [](std::vector<std::uint8_t>) { return Seal(R"({"Progress":{"counter":"x"}})", Secret); }},
};

class SaveCloudCopyBadBlob : public SaveTest, public ::testing::WithParamInterface<BadBlob> {};

TEST_P(SaveCloudCopyBadBlob, TakesTheResetPathKeepingTheLocalRecordAndOtherPartsKeys) {
    auto progress = LaunchFull();
    const auto profile = InstalledProfile();
    // Made before the local changes below, so the blob and the local record differ and the later
    // checks cannot confuse them.
    const std::vector<std::uint8_t> blob = GetParam().make(Cloud::RecordToBlob(*profile));
    progress->SetCounter(5);
    // Uses up the one-time action, so that the last check, where RunOnce answers true again,
    // proves that its flag was cleared.
    InstalledStorage()->RunOnce([] {});
    profile->SaveToDiskNow();
    // The stored text as it stands before the failure, to be compared with the backup.
    const std::string local = Record();
    Engine::Prefs::SetString("token", "kept token");
    ASSERT_TRUE(Engine::Prefs::Save());

    // A failed load does two things: it resets the local save and asks the application to quit,
    // and it still throws to its caller.
    EXPECT_ANY_THROW(Cloud::LoadRecordFromBlob(*profile, blob)) << "the failure reaches the caller";
    EXPECT_TRUE(Logged("存档损坏或被篡改: "));
    EXPECT_TRUE(Logged("检测到存档错误，正在清除所有本地存档并重新启动..."));
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    EXPECT_EQ(progress->Counter(), 0) << "the initialised sections are reset";
    EXPECT_EQ(profile->LocalVersion(), 0);

    // The checks below read what the next start finds, not what was left in memory.
    Restart();
    // The backup holds the local record from before the reset, not the unreadable blob.
    EXPECT_EQ(Engine::Prefs::GetString(std::string(UserProfile::unreadableStorageKey)), local);
    EXPECT_EQ(Engine::Prefs::GetString("token"), "kept token");
    auto fresh = LaunchFull();
    EXPECT_EQ(fresh->Counter(), 0);
    EXPECT_TRUE(InstalledStorage()->RunOnce([] {})) << "one-time actions run again";
}

INSTANTIATE_TEST_SUITE_P(Blobs, SaveCloudCopyBadBlob, ::testing::ValuesIn(badBlobs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace SaveTesting

namespace SaveTesting {
namespace {

// With no stored record there is nothing to back up, and the reset must not overwrite the older
// backup with an empty one.
TEST_F(SaveCloudCopy, ABadBlobBeforeAnyLocalRecordKeepsAnEarlierBackup) {
    Engine::Prefs::SetString(std::string(UserProfile::unreadableStorageKey), "earlier backup");
    Launch();
    const auto profile = InstalledProfile();
    auto progress = std::make_shared<Progress>();
    // Fully initialised but never saved, which the assertion below confirms; otherwise the reset
    // would have a local record to back up.
    InstalledStorage()->InitializeStorage({progress}, true);
    ASSERT_FALSE(Engine::Prefs::HasKey("StorageData"));
    // The single brace deciphers correctly and fails at the parsing.
    EXPECT_ANY_THROW(Cloud::LoadRecordFromBlob(*profile, Seal("{", Secret)));
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    EXPECT_EQ(Engine::Prefs::GetString(std::string(UserProfile::unreadableStorageKey)), "earlier backup");
}

}  // namespace
}  // namespace SaveTesting
