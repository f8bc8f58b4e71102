// Loads through the asset pool: one handle per cache key, spawn counts per
// user, de-duplication of loads in flight, the callback records, and the
// mended faults (loads without an asset, cancelled loads, typed loads of
// another type, a synchronous load joining an asynchronous one).
#include "Engine/Assets/Material.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/TextAsset.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace ResourceTesting {
namespace {

using AssetPtr = IResourceModule::AssetPtr;

// Each test starts with the offline module already set up, so a test can load at once. Tests
// compare two counts: SpawnCount, the uses the asset pool records for a key, and LoadedAssets,
// what the package itself holds.
class ResourceLoading : public ResourceTest {
protected:
    ResourceModule& module() { return Module(); }
    void SetUp() override {
        ResourceTest::SetUp();
        OfflineModule();
    }
    std::size_t LoadedAssets() { return module().DefaultPackage()->LoadedAssetCount(); }
};

TEST_F(ResourceLoading, PoolCountsFollowLoadLoadUnloadUnload) {
    AssetPtr first = module().LoadAsset("Welcome", Engine::TypeOf<Engine::Object>());
    AssetPtr second = module().LoadAsset("Welcome", Engine::TypeOf<Engine::Object>());
    ASSERT_TRUE(first);
    // The second load is answered with the same pointer and adds a use, so the count goes 1, 2 and
    // then back 1, 0. Every load needs its own UnloadAsset, even though both callers hold the same
    // asset.
    EXPECT_EQ(first, second);
    EXPECT_EQ(SpawnCount("Welcome"), 2);
    module().UnloadAsset(first);
    EXPECT_EQ(SpawnCount("Welcome"), 1);
    module().UnloadAsset(second);
    EXPECT_EQ(SpawnCount("Welcome"), 0);
    EXPECT_THROW(module().UnloadAsset(second), FrameworkException);  // one unspawn too many
    // Released only when unused assets are unloaded (or by the timed release).
    module().UnloadUnusedAssets();
    // A count of 0 means the item is still pooled but has no users; -1 means the pool no longer
    // has an item of that name.
    EXPECT_EQ(SpawnCount("Welcome"), -1);
}

TEST_F(ResourceLoading, TwoAsyncLoadsInOneFrameMakeOneHandleWithSpawnCountTwo) {
    auto a = module().LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Object>());
    // Both loads must start before either is finished. Finishing the first one here would turn the
    // second into a plain pool hit, and joining a load in flight would go untested.
    auto b = module().LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Object>());
    AssetPtr first = Finish(a);
    AssetPtr second = Finish(b);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(SpawnCount("Welcome"), 2);
    EXPECT_EQ(LoadedAssets(), 1u);
    module().UnloadAsset(first);
    module().UnloadAsset(second);
    EXPECT_EQ(SpawnCount("Welcome"), 0);
    module().SetAssetExpireTime(0);  // the timed release takes unused objects once expired
    // The interval is short enough for the timed release to run within the two frames below,
    // without a call to UnloadUnusedAssets.
    module().SetAssetAutoReleaseInterval(0.01f);
    Frames(2);
    EXPECT_EQ(SpawnCount("Welcome"), -1);
}

TEST_F(ResourceLoading, CacheKeyIsTheLocationInTheDefaultPackageAndPrefixedElsewhere) {
    EXPECT_EQ(ResourceModule::GetCacheKey("a/b", ""), "a/b");
    // Naming the default package gives the same key as leaving the name empty, so both spellings
    // share one pooled item. Another package gets its name in front, as in "Other/a/b", which
    // keeps equal locations in two packages apart.
    EXPECT_EQ(ResourceModule::GetCacheKey("a/b", "Mirrowen"), "a/b");
    EXPECT_EQ(ResourceModule::GetCacheKey("a/b", "Other"), "Other/a/b");
}

TEST_F(ResourceLoading, UnknownLocationsAreLoggedAndReportNone) {
    Engine::Console::Capture log;
    EXPECT_FALSE(module().LoadAsset("NoSuchAsset", Engine::TypeOf<Engine::Object>()));
    EXPECT_FALSE(Finish(module().LoadAssetAsync("NoSuchAsset", Engine::TypeOf<Engine::Object>())));
    EXPECT_TRUE(log.Contains("Could not found location [NoSuchAsset]."));
    // An empty location is a caller's error and throws, unlike an unknown one, which is logged and
    // yields none.
    EXPECT_THROW(module().LoadAsset("", Engine::TypeOf<Engine::Object>()), FrameworkException);
    // The asynchronous form does not throw at the call. The task comes back already faulted,
    // without a frame being run, and the exception surfaces when Result is asked for.
    auto refused = module().LoadAssetAsync("", Engine::TypeOf<Engine::Object>());
    EXPECT_TRUE(refused.IsFaulted());
    EXPECT_THROW(refused.Result(), FrameworkException);
}

TEST_F(ResourceLoading, ALoadWithoutAnAssetReportsNoneAndRegistersNothing) {
    // A text asset asked for as a material: the handle fails.
    EXPECT_FALSE(Finish(module().LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Material>())));
    EXPECT_FALSE(module().LoadAsset("Welcome", Engine::TypeOf<Engine::Material>()));
    // The cache key carries location and package but no type, so an item left by the failed load
    // would stand under the same key as the text asset. Neither form of the load may leave one.
    EXPECT_EQ(SpawnCount("Welcome"), -1);
    EXPECT_EQ(module().AssetPool()->Count(), 0);
}

TEST_F(ResourceLoading, ACancelledLoadGivesItsHandleBackAndTheNextLoadStartsAnew) {
    Engine::CancellationTokenSource source;
    auto task = module().LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Object>(), source.Token());
    // Cancelled before any frame has run, so the load is still under way. The task then completes
    // with no asset.
    source.Cancel();
    EXPECT_FALSE(Finish(task));
    Frames(2);  // the package drops assets no handle uses
    // Giving the handle back does not by itself drop the asset from the package. This asks for
    // that, and the frames after it let the operation run.
    module().DefaultPackage()->UnloadUnusedAssetsAsync();
    Frames(3);
    EXPECT_EQ(LoadedAssets(), 0u) << "the cancelled load's handle still holds its asset";
    EXPECT_EQ(module().AssetPool()->Count(), 0);
    // Loading the same key again shows that the cancelled load left nothing to block or miscount
    // it: the count is 1, not 2.
    AssetPtr again = Finish(module().LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Object>()));
    ASSERT_TRUE(again);
    EXPECT_EQ(SpawnCount("Welcome"), 1);
}

TEST_F(ResourceLoading, ATypedLoadOfAnotherTypeGivesItsSpawnBack) {
    AssetPtr any = module().LoadAsset("Welcome", Engine::TypeOf<Engine::Object>());
    ASSERT_TRUE(any);
    // The location is already pooled as a text asset, so a typed load takes a use, finds the wrong
    // type and must return the use. The count held by the first load stays at 1 after both
    // mismatches; only the matching load below raises it to 2.
    EXPECT_FALSE(module().LoadAsset<Engine::Material>("Welcome"));
    EXPECT_FALSE(Finish(module().LoadAssetAsync<Engine::Sprite>("Welcome")));
    EXPECT_EQ(SpawnCount("Welcome"), 1);
    EXPECT_TRUE(module().LoadAsset<Engine::TextAsset>("Welcome"));
    EXPECT_EQ(SpawnCount("Welcome"), 2);
}

TEST_F(ResourceLoading, ASyncLoadOfAKeyLoadingAsynchronouslyJoinsThatLoad) {
    auto pending = module().LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Object>());
    // No frame runs between the two calls, so the asynchronous load can not have finished when the
    // synchronous one needs its asset.
    AssetPtr now = module().LoadAsset("Welcome", Engine::TypeOf<Engine::Object>());
    ASSERT_TRUE(now);
    AssetPtr later = Finish(pending);
    EXPECT_EQ(now, later);
    // One pooled item with two uses: the pending load still counts its own use when it completes,
    // so both callers have to unload.
    EXPECT_EQ(SpawnCount("Welcome"), 2);
    EXPECT_EQ(module().AssetPool()->Count(), 1);
    module().UnloadAsset(now);
    module().UnloadAsset(later);
    EXPECT_EQ(SpawnCount("Welcome"), 0);
}

TEST_F(ResourceLoading, CallbackRecordReportsSuccessProgressAndFailures) {
    std::vector<std::string> events;
    // The callbacks write to locals of this test by reference, so the loads must report before the
    // test returns; the ten frames below give them time.
    LoadAssetCallbacks callbacks(
        [&](const std::string& name, AssetPtr asset, float duration, const std::any& data) {
            // The cast throws unless the user data arrives as the std::string that was passed in,
            // so "ok Welcome u" also proves it came through unchanged.
            events.push_back("ok " + name + " " + std::any_cast<std::string>(data) + (asset ? "" : " none"));
            EXPECT_GE(duration, 0);
        },
        [&](const std::string& name, LoadResourceStatus status, const std::string& message, const std::any&) {
            events.push_back("fail " + name + " " + std::to_string(static_cast<int>(status)) + " " + message);
        },
        [&](const std::string& name, float progress, const std::any&) {
            events.push_back("update " + name);
            EXPECT_GE(progress, 0);
        });
    Engine::Console::Capture log;
    module().LoadAssetAsync("Welcome", 0, callbacks, std::string("u"));
    module().LoadAssetAsync("Nowhere", 0, callbacks, std::string("u"));
    module().LoadAssetAsync("Credits", Engine::TypeOf<Engine::Material>(), 0, callbacks, std::string("u"));
    Frames(10);
    ASSERT_FALSE(events.empty());
    // Nowhere is asked for second but reports first, since its location fails before Welcome has
    // had any event. The other events are searched for, as their order is not fixed here.
    EXPECT_EQ(events[0], "fail Nowhere 1 Could not found location [Nowhere].");
    EXPECT_NE(std::find(events.begin(), events.end(), "ok Welcome u"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "fail Credits 2 Can not load asset 'Credits'."), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "update Welcome"), events.end());
    // The success callback does not unload, so the use it was given remains. The failed load
    // leaves no item at all.
    EXPECT_EQ(SpawnCount("Welcome"), 1);
    EXPECT_EQ(SpawnCount("Credits"), -1);
    EXPECT_THROW(LoadAssetCallbacks(nullptr), FrameworkException);
}

TEST_F(ResourceLoading, CompletionCallbackFormAndInstances) {
    std::shared_ptr<Engine::TextAsset> got;
    int calls = 0;
    module().LoadAsset<Engine::TextAsset>("Welcome", [&](std::shared_ptr<Engine::TextAsset> asset) {
        got = std::move(asset);
        ++calls;
    });
    Frames(5);
    // Counting the calls catches a callback that runs twice, which the pointer alone would not
    // show.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);
    auto first = module().LoadInstance("UILoadUpdate");
    // Each instance, loaded either way, holds one use of the shared template, so the count is 2
    // and falls only when the loaded instances are destroyed.
    auto second = Finish(module().LoadInstanceAsync("UILoadUpdate"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(SpawnCount("UILoadUpdate"), 2);
    // A copy of an instance holds nothing; destroying everything gives the template back twice.
    auto copy = Engine::Instantiate(first);
    Engine::DestroyImmediate(copy);
    EXPECT_EQ(SpawnCount("UILoadUpdate"), 2);
    Engine::DestroyImmediate(first);
    Engine::DestroyImmediate(second);
    EXPECT_EQ(SpawnCount("UILoadUpdate"), 0);
}

TEST_F(ResourceLoading, QueriesAnswerByPackage) {
    EXPECT_EQ(module().HasAsset("Welcome"), HasAssetResult::AssetOnDisk);
    // Valid is the answer for a location the package does not know, and likewise for an unknown
    // tag below; it does not mean that the asset exists.
    EXPECT_EQ(module().HasAsset("Nowhere"), HasAssetResult::Valid);
    EXPECT_EQ(module().CheckTagNeedDownload("NoSuchTag"), HasAssetResult::Valid);
    EXPECT_EQ(module().CheckTagNeedDownload("PRELOAD"), HasAssetResult::AssetOnDisk);
    // Caught by hand because the message is checked too; FAIL covers the case where nothing is
    // thrown.
    try {
        module().HasAsset("Welcome", "Absent");
        FAIL() << "no failure";
    } catch (const FrameworkException& e) {
        EXPECT_EQ(e.Message(), "The package does not exist. Package Name :Absent");
    }
    EXPECT_THROW(module().HasAsset(""), FrameworkException);
    // An asset the pool never handed out is refused, not ignored.
    EXPECT_THROW(module().UnloadAsset(std::make_shared<Engine::TextAsset>()), FrameworkException);
}

}  // namespace
}  // namespace ResourceTesting
