// The storage registry, the change tracking of sections and containers, and
// the section reset.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageHelper.h"
#include "SaveTestSupport.h"

namespace SaveTesting {

// Counts what the sections and containers ask of the profile.
class RecordingProfile : public Core::IUserProfile {
public:
    float SaveToDiskInterval() const override { return 60; }
    void SetSaveToDiskInterval(float) override {}
    // The calls are only counted. Tests compare the counts before and after a step, so a setter
    // that notifies twice or not at all shows up.
    void UpdateLocalVersion() override { ++versions; }
    void ForceSaveToDisk() override { ++forcedSaves; }
    void SaveToDiskNow() override {}
    void DeleteLocalProfile() override {}
    int versions = 0;
    int forcedSaves = 0;
};

// Every kind the reset knows, and a member without a property.
class Everything : public Save::StorageSection<Everything> {
public:
    // All setters in this class use the same sync kind, and a change through one of them raises
    // the version count by one. The reset test relies on this for its total.
    void SetText(NullableText v) { Store(text, std::move(v), Sync::Version); }
    void SetI32(std::int32_t v) { Store(i32, v, Sync::Version); }
    void SetU32(std::uint32_t v) { Store(u32, v, Sync::Version); }
    void SetI64(std::int64_t v) { Store(i64, v, Sync::Version); }
    void SetU64(std::uint64_t v) { Store(u64, v, Sync::Version); }
    void SetF(double v) { Store(f, v, Sync::Version); }
    void SetFlag(bool v) { Store(flag, v, Sync::Version); }

    // The third argument decides what a reset does: a setter is called with the kind's empty
    // value, a ReadOnly member is emptied in place, and a None member is left alone.
    static const Save::FieldTable<Everything>& StoredFields() {
        // Built on the first call and kept for the life of the program, so the returned reference
        // stays valid.
        static const auto fields =
            Save::MakeFields<Everything>(Save::Stored("text", &Everything::text, &Everything::SetText),
                                         Save::Stored("i32", &Everything::i32, &Everything::SetI32),
                                         Save::Stored("u32", &Everything::u32, &Everything::SetU32),
                                         Save::Stored("i64", &Everything::i64, &Everything::SetI64),
                                         Save::Stored("u64", &Everything::u64, &Everything::SetU64),
                                         Save::Stored("f", &Everything::f, &Everything::SetF),
                                         Save::Stored("flag", &Everything::flag, &Everything::SetFlag),
                                         Save::Stored("sub", &Everything::sub, Save::Property::ReadOnly),
                                         Save::Stored("map", &Everything::map, Save::Property::ReadOnly),
                                         Save::Stored("list", &Everything::list, Save::Property::ReadOnly),
                                         Save::Stored("kept", &Everything::kept, Save::Property::None));
        return fields;
    }

    // The starting values differ from the reset values, for instance "t" against "" and -1 against
    // 0. A value that was already at its reset value would pass its setter without a notification
    // and spoil the count.
    NullableText text = "t";
    std::int32_t i32 = -1;
    std::uint32_t u32 = 1;
    std::int64_t i64 = -2;
    std::uint64_t u64 = 2;
    double f = 1.5;
    bool flag = true;
    // A section within a section: the reset has to go into it and use its own setters.
    Progress sub;
    Save::StorageDictionary<std::string, std::int32_t> map;
    Save::StorageList<std::string> list;
    // The same type as map, differing only in its Property, so the test shows that the table and
    // not the type decides what is cleared.
    Save::StorageDictionary<std::string, std::int32_t> kept;
};

namespace Other {
// Same short name as SaveTesting::Progress, another type.
class Progress : public Save::StorageSection<Progress> {
public:
    static const Save::FieldTable<Progress>& StoredFields() {
        // No fields are needed, since this type is used only for its name and its being another
        // type.
        static const Save::FieldTable<Progress> fields;
        return fields;
    }
};
}  // namespace Other

}  // namespace SaveTesting

ENGINE_REGISTER_CLASS(SaveTesting::RecordingProfile, DadodeZOZ::Core::IUserProfile);

namespace SaveTesting {
namespace {

class StorageRegistry : public SaveTest {
protected:
    // Puts the counting profile into the registry without a launch, which would install the real
    // one. The caller keeps the pointer to read the counts.
    std::shared_ptr<RecordingProfile> InstallRecordingProfile() {
        auto profile = std::make_shared<RecordingProfile>();
        Core::Singleton<Core::SDK>::Instance().InstallDependency(profile);
        return profile;
    }
};

TEST_F(StorageRegistry, GetAnswersNoneForAnUnregisteredSectionAndATypeErrorForAForeignOne) {
    // A storage standing on its own, before anything has been registered with it: a lookup answers
    // null instead of failing.
    Save::Storage storage;
    EXPECT_EQ(storage.Get<Save::StorageCommon>(), nullptr) << "before the first registration";
    Launch();
    const auto installed = InstalledStorage();
    EXPECT_NE(installed->Get<Save::StorageCommon>(), nullptr);
    // The launch registers the common record only; the sections of the game logic arrive with
    // InitializeStorage().
    EXPECT_EQ(installed->Get<Progress>(), nullptr);
    installed->InitializeStorage({std::make_shared<Progress>()}, false);
    // Sections are found by their short name. "Progress" is registered, but the object is of
    // another type, so the answer is an exception and not a pointer of the wrong type.
    EXPECT_THROW(installed->Get<Other::Progress>(), Engine::InvalidOperationException);
}

// A first process stores a counter of 7; the second registers its sections in two steps, with
// false and then with true, and tries a third call after completion.
TEST_F(StorageRegistry, RegistersNewNamesOnlyAndCompletesOnceWithTheFullCall) {
    Save::SaveKey();  // the configuration is readable
    {
        Launch();
        auto first = std::make_shared<Progress>();
        InstalledStorage()->InitializeStorage({first}, true);
        first->SetCounter(7);
        InstalledProfile()->SaveToDiskNow();
    }
    Restart();
    Launch();
    int fullEvents = 0;
    // Subscribed before the first registration, so an event sent too early by the partial call
    // would be counted as well.
    auto listener = Core::EventBus::Subscribe<Core::EventStorageFullInitialized>([&](const auto&) { ++fullEvents; });
    const auto storage = InstalledStorage();
    auto kept = std::make_shared<Progress>();
    auto ignored = std::make_shared<Progress>();
    // Both sections have the same name within one call, and the first in the list wins. The second
    // object stays usable but has no link to the storage.
    storage->InitializeStorage({kept, ignored}, false);
    EXPECT_EQ(storage->Get<Progress>(), kept);
    EXPECT_EQ(kept->Counter(), 7) << "loaded on registration";
    EXPECT_EQ(ignored->Counter(), 0) << "a second section of the name is neither registered nor loaded";
    EXPECT_FALSE(storage->IsInitialized());
    EXPECT_EQ(fullEvents, 0);

    auto everything = std::make_shared<Everything>();
    storage->InitializeStorage({everything}, true);
    EXPECT_TRUE(storage->IsInitialized());
    EXPECT_EQ(fullEvents, 1);
    // The common record from the launch, the first Progress, and Everything.
    EXPECT_EQ(storage->Sections().size(), 3u);

    // Completion happens once. A further full call logs an error, sends no event and leaves the
    // registered sections as they are.
    storage->InitializeStorage({std::make_shared<Other::Progress>()}, true);
    EXPECT_TRUE(Logged("Error Init Storage !!!"));
    EXPECT_EQ(fullEvents, 1);
    EXPECT_EQ(storage->Sections().size(), 3u);
}

// Only Launch() is called, so the storage is not full and RunOnce() has no record to save its flag
// with; the full case is the next test.
TEST_F(StorageRegistry, RunOnceRunsOncePerInstallationAndCommitsItsFlagBeforeAnswering) {
    Launch();
    const auto storage = InstalledStorage();
    int runs = 0;
    // The exception reaches the caller, and the action may be tried again.
    EXPECT_THROW(storage->RunOnce([] { throw Engine::Exception("boom"); }), Engine::Exception);
    EXPECT_FALSE(Engine::Prefs::HasKey("RunOnce")) << "a failing action leaves the flag unset";
    EXPECT_TRUE(storage->RunOnce([&] { ++runs; }));
    // False means that the action did not run this time; the counter below confirms it.
    EXPECT_FALSE(storage->RunOnce([&] { ++runs; }));
    EXPECT_EQ(runs, 1);

    // Not a full storage, so no save flushed the store: the flag was committed on its own.
    Restart();
    EXPECT_EQ(Engine::Prefs::GetString("RunOnce"), "True");
    Launch();
    EXPECT_FALSE(InstalledStorage()->RunOnce([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

// The flag was committed on its own before the record that holds the
// action's changes: a kill between the two, or a save that failed, left the
// flag and lost the changes for good.
TEST_F(StorageRegistry, RunOnceOfAFullStorageCommitsItsFlagOnlyWithTheRecordOfItsChanges) {
    {
        // In a full storage the flag and the action's changes must reach the file together or not
        // at all. The first process ends with neither, the second with both.
        auto progress = LaunchFull();
        // Queued so that the save made by RunOnce() fails on it. The task is used up by that one
        // failure.
        InstalledStorage()->AddStorageUpdateTask([] { throw Engine::Exception("the record's save fails once"); });
        // True although the save failed: the answer tells that the action ran, not that its result
        // is stored.
        EXPECT_TRUE(InstalledStorage()->RunOnce([&] { progress->SetName("once"); }));
        // The process remembers the run in memory, so the action is not repeated while its flag
        // waits for a successful save.
        EXPECT_FALSE(InstalledStorage()->RunOnce([] {})) << "it ran in this process";
        EXPECT_TRUE(Logged("[Storage] RunOnce save failed: "));
        // A commit covers the whole store. Had RunOnce() put its flag there before the record was
        // saved, this unrelated write would have committed it.
        RovuzoVurozarur::Utility::Prefs::SetString("unrelated", "x");  // another part commits the store
    }
    Restart();  // killed before the next save
    EXPECT_FALSE(Engine::Prefs::HasKey("RunOnce")) << "the flag without the action's changes";
    {
        auto progress = LaunchFull();
        // The change was lost along with the flag, so running the action again is correct and
        // nothing is applied twice.
        EXPECT_EQ(progress->Name(), "");
        // The same failure once more, but this time frames follow, and the pending request writes
        // the record and the flag.
        InstalledStorage()->AddStorageUpdateTask([] { throw Engine::Exception("the record's save fails once"); });
        EXPECT_TRUE(InstalledStorage()->RunOnce([&] { progress->SetName("once"); })) << "it runs again";
        Frames(2);  // the save it forced, at the next per-frame check
    }
    Restart();
    EXPECT_EQ(Engine::Prefs::GetString("RunOnce"), "True");
    EXPECT_EQ(StoredDocument()["Progress"]["name"], "once");
}

// The queue starts as task 1, a null, the failing task and task 3; task 1 appends a fourth
// function while the queue is being worked off.
TEST_F(StorageRegistry, UpdateTasksRunInOrderAndAFailureEndsTheDrainWithItsPosition) {
    Launch();
    const auto storage = InstalledStorage();
    std::vector<int> ran;
    storage->AddStorageUpdateTask([&] {
        ran.push_back(1);
        storage->AddStorageUpdateTask([&] { ran.push_back(4); });  // runs in the same drain
    });
    // A null is accepted and passed over, yet it takes a position: the failing task after it is
    // reported as action 3, not 2.
    storage->AddStorageUpdateTask(nullptr);
    storage->AddStorageUpdateTask([] { throw Engine::Exception("task failed"); });
    storage->AddStorageUpdateTask([&] { ran.push_back(3); });
    // Turning the sections into JSON first works off the queue, so the exception of a task ends
    // the call without a document.
    EXPECT_THROW(storage->StoragesToJson(false), Engine::Exception);
    // Task 1 ran before the failure; the tasks behind the failing one have not run.
    EXPECT_EQ(ran, std::vector<int>({1}));
    EXPECT_TRUE(Logged("[Storage] ProcessUpdateTask action=3 error: ")) << ::testing::PrintToString(Errors());
    EXPECT_TRUE(Logged("task failed"));
    // The failed task is no longer queued. What remains is task 3 and then the function that task
    // 1 appended, so the result is 1, 3, 4.
    storage->StoragesToJson(false);
    EXPECT_EQ(ran, std::vector<int>({1, 3, 4}));
}

TEST_F(StorageRegistry, AnUpdateTaskMayWaitForAThreadThatAddsATask) {
    Launch();
    const auto storage = InstalledStorage();
    bool lateRan = false;
    storage->AddStorageUpdateTask([&] {
        // A queue that stayed locked while the task runs would hang here.
        std::async(std::launch::async, [&] { storage->AddStorageUpdateTask([&] { lateRan = true; }); }).get();
    });
    // One call is enough: the task added from the other thread is picked up before the drain ends.
    storage->StoragesToJson(false);
    EXPECT_TRUE(lateRan);
}

// The counts build up through the test, so a setter added in the middle shifts the expected totals
// after it.
TEST_F(StorageRegistry, SectionSettersCompareAndNotify) {
    Core::Singleton<Core::SDK>::Instance();
    const auto profile = InstallRecordingProfile();
    Save::StorageCommon common;
    // The constructed email is the empty text already, so this is an equal value.
    common.SetEmail("");
    EXPECT_EQ(profile->versions, 0) << "an equal value changes nothing";
    // From the empty text to none and back again: two changes, each with a version and a forced
    // save.
    common.SetDeviceId(std::nullopt);
    common.SetDeviceId("");
    EXPECT_EQ(profile->versions, 2) << "none and the empty text differ";
    EXPECT_EQ(profile->forcedSaves, 2);
    // The value is 0 from the start, and still both calls count, taking the totals from 2 to 4. A
    // reset relies on this to force its save.
    common.SetPlayerId(0);
    common.SetPlayerId(0);
    EXPECT_EQ(profile->versions, 4) << "the player id notifies on every set";
    EXPECT_EQ(profile->forcedSaves, 4);
    // These two raise the version from 4 to 6 but force no save, so the urgency of a save is a
    // matter of the single field.
    common.SetFacebookName("x");
    common.Marketing().SetTracker("y");
    EXPECT_EQ(profile->versions, 6);
    EXPECT_EQ(profile->forcedSaves, 4);
}

TEST_F(StorageRegistry, ContainersNotifyOnlyWithAProfileAndForceSavesWithSyncForce) {
    Save::StorageDictionary<std::string, int> silent;
    silent.Add("a", 1);  // no registry, no profile: nothing to tell
    Core::Singleton<Core::SDK>::Instance();
    // The registry exists now but holds no profile; a container must cope with this case as well
    // as with no registry.
    silent.Add("b", 1);
    const auto profile = InstallRecordingProfile();

    Save::StorageDictionary<std::string, int> map;
    map.Remove("absent");
    // The count of 1 comes from this removal alone, since the two silent additions told nobody.
    EXPECT_EQ(profile->versions, 1) << "Remove notifies even when the key is absent";
    map.Add("k", 1);
    map.Set("k", 1);
    EXPECT_EQ(profile->versions, 2) << "an equal value set through the indexer changes nothing";
    map.Set("k", 2);
    EXPECT_EQ(map["k"], 2);
    // Add() refuses a key that is present, where Set() replaces its value. Get() on an absent key
    // throws as well and does not insert a default.
    EXPECT_THROW(map.Add("k", 3), Engine::ArgumentException);
    EXPECT_THROW(map.Get("missing"), Engine::ArgumentException);
    EXPECT_EQ(profile->forcedSaves, 0);

    // The first argument switches on SyncForce, so the insertion and the clearing each ask for a
    // save; the map above asked for none.
    Save::StorageDictionary<std::string, int> forced(true, false);
    forced.Set("k", 1);
    forced.Clear();
    EXPECT_EQ(profile->forcedSaves, 2);

    Save::StorageList<int> list;
    const int before = profile->versions;
    // The list goes from 3, 1, 2 to 1, 2, 3 and then, with the values above 1 removed, to 1. These
    // steps give three notifications in all, not one per element.
    list.AddRange({3, 1, 2});
    list.Sort([](int a, int b) { return a < b; });
    EXPECT_EQ(list.RemoveAll([](int v) { return v > 1; }), 2);
    // Index 0 holds 1 already, so nothing is notified; ConvertAll() below builds a new vector and
    // leaves the list unchanged.
    list.Set(0, 1);
    EXPECT_EQ(list.ConvertAll([](int v) { return v * 10; }), std::vector<int>({10}));
    EXPECT_EQ(profile->versions, before + 3);
}

TEST_F(StorageRegistry, ClearResetsEveryPropertyThroughItsSetterAndLeavesTheRest) {
    Core::Singleton<Core::SDK>::Instance();
    const auto profile = InstallRecordingProfile();
    Everything section;
    section.sub.SetCounter(5);
    // None is not the empty text, so resetting the name is a real change and counts as one of the
    // eleven.
    section.sub.SetName(std::nullopt);
    section.map.Add("a", 1);
    section.list.Add("x");
    section.kept.Add("stays", 1);
    // Taken after the filling, so the difference below belongs to the reset alone.
    const int before = profile->versions;
    Save::StorageHelper::Clear(section);
    // The reset goes to the empty value of the kind, not back to the constructed value, which was
    // "t" here and -1 for the next field.
    EXPECT_EQ(section.text, NullableText(""));
    EXPECT_EQ(section.i32, 0);
    EXPECT_EQ(section.u32, 0u);
    EXPECT_EQ(section.i64, 0);
    EXPECT_EQ(section.u64, 0u);
    EXPECT_EQ(section.f, 0.0);
    EXPECT_FALSE(section.flag);
    EXPECT_EQ(section.sub.Counter(), 0);
    EXPECT_EQ(section.sub.Name(), NullableText(""));
    EXPECT_EQ(section.map.Count(), 0u);
    EXPECT_EQ(section.list.Count(), 0u);
    EXPECT_EQ(section.kept.Count(), 1u) << "a member without a property stays";
    EXPECT_EQ(profile->versions - before, 11) << "seven values, two in the sub-record, the map and the list";
}

// The reset of the common record is selective, so each map gets an entry first; an empty map
// afterwards then means that it was cleared.
TEST_F(StorageRegistry, CommonRecordResetKeepsGroupDataAndEmptiesOnlyTheSelectedSubscriptions) {
    // Stored with entries in every map, read back, then reset.
    Launch();
    const auto storage = InstalledStorage();
    const nlohmann::json entry = {{"productId", "p"}};
    const nlohmann::json document = {
        {"StorageCommon",
         {{"remoteGroupIdDatas", {{"g", 3}}},
          {"abtests", {{"a", "b"}}},
          {"subscriptions",
           {{"details", {{"p", entry}}}, {"androidDetails", {{"p", entry}}}, {"iosDetails", {{"p", entry}}}}}}}};
    storage->FromJson(document.dump(), nullptr);
    const auto common = storage->Get<Save::StorageCommon>();
    // Details() answers with one of the stored maps, here the one written as androidDetails. The
    // check makes sure the entries were loaded, as an empty map would prove nothing later.
    ASSERT_EQ(common->Subscriptions().Details().Count(), 1u);
    storage->Clear();
    // The result is read from the written JSON, which shows all the subscription maps, while
    // Details() reaches only the selected one.
    const nlohmann::json reset = nlohmann::json::parse(storage->StoragesToJson(false))["StorageCommon"];
    EXPECT_EQ(reset["remoteGroupIdDatas"], nlohmann::json({{"g", 3}}));
    EXPECT_EQ(reset["abtests"], nlohmann::json::object());
    EXPECT_EQ(reset["subscriptions"]["androidDetails"], nlohmann::json::object()) << "Details is the Google map";
    EXPECT_EQ(reset["subscriptions"]["details"].size(), 1u);
    EXPECT_EQ(reset["subscriptions"]["iosDetails"].size(), 1u);
    EXPECT_EQ(reset["playerId"], 0);
}

}  // namespace
}  // namespace SaveTesting
