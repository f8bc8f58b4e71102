// The tracking module's launch step: the services it registers, the
// tracking ids, the launch count, the quit events and the attribution event,
// over launches of one store file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingModule.h"
#include "TrackingRoutingTestSupport.h"

namespace {

using namespace RoutingTesting;
using Tracking::TrackingModule;

class TrackingModuleTest : public RoutingTest {
protected:
    // One launch of the storage, network and tracking modules; with an
    // attribution entry in the outside-service configuration when asked.
    void Launch(bool attribution = true) {
        LaunchStep(attribution);
        // Called for its side effect: it initialises the storage sections if nothing has done so
        // yet, before the frames below run.
        PlayerRecord();
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its own
        // checks.
        ASSERT_TRUE(frames.Until("the remote configuration", [&] { return Module().RemoteConfig() != nullptr; }));
        Step(0.0f, 2);
    }

    // The SDK's launch step of those modules, without a frame after it.
    void LaunchStep(bool attribution = true) {
        Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
        // Both branches install a provider, so the module can resolve one either way. What differs
        // is whether it holds an "AppsFlyer" entry, and without that entry no attribution service
        // is registered.
        if (attribution) {
            auto record = std::make_shared<Core::AppsFlyerConfigInfo>();
            record->devKey = "dev-key";
            record->appID = "app-id";
            sdk.InstallDependency(std::make_shared<Core::ThirdPartyConfigProvider>(
                Core::ThirdPartyConfigProvider::ConfigInfos{{"AppsFlyer", record}}));
        } else {
            sdk.InstallDependency(
                std::make_shared<Core::ThirdPartyConfigProvider>(Core::ThirdPartyConfigProvider::ConfigInfos{}));
        }
        // Drops a provider remembered from an earlier launch, so that the launch step reads the
        // one installed just above.
        Core::SDK::Of<Core::IThirdPartyConfigProvider>::ClearCachedInstance();
        Core::SDK::Install<TrackingModule>();  // runs last whatever the install order: InitializeOrder 1000
        Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
        Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
        auto launch = sdk.OnGameLaunch();
        // Turns a failed launch into an exception in the test, with its original cause, instead of
        // letting later checks fail on services that are not there.
        if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
    }

    // The app quits, and a new process starts on the same store file:
    // registry, frame loop, stand-ins and preferences start again.
    void Relaunch(bool attribution = true) {
        StartProcess();
        Launch(attribution);
    }

    // A new process after the app quit, up to its launch step.
    void StartProcess() {
        // The quit comes first, while the old module is still registered to hear it: this is what
        // puts the old launch's "app_close" into the store.
        Engine::Application::Shutdown();
        ResetVendors();
        // The qualified calls restart the SDK core layer alone. The fixtures above it are not torn
        // down, so the scratch folder and the store file in it survive.
        SDKTestSupport::SDKCoreTest::TearDown();
        SDKTestSupport::SDKCoreTest::SetUp();
        Engine::ApplicationInfo info;
        info.PersistentDataPath = (scratch.Path() / "data").string();
        Engine::Application::Create(info);
        // Closing and reopening makes later reads come from the file, not from values the old
        // process still held in memory.
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
        Core::Singleton<Core::SDK>::Instance();
        RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
        Core::SDKUtil::MainThreadTask::EnsureRegistered("TrackingModuleTest");
        Step(0.0f, 2);
    }

    // Looked up again on each call, since a relaunch replaces the module; a reference kept across
    // Relaunch would point into the old registry.
    static TrackingModule& Module() { return *Core::SDK::Get<TrackingModule>(); }
    static BITracking& Analytics() { return Module().Tracking()->Engine(); }
};

TEST_F(TrackingModuleTest, LaunchRegistersTheServicesAndStartsTheirSdks) {
    struct Case {
        const char* name;
        bool attribution;
        bool dependenciesAvailable;
    };
    const Case cases[] = {{"configured", true, true},
                          {"no attribution entry", false, true},
                          {"analytics dependencies missing", true, false}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's SetUp has prepared the first case. Later cases rebuild the core by hand
        // and without a quit, since these checks need no store carried over.
        if (!first) {
            ResetVendors();
            SDKTestSupport::SDKCoreTest::TearDown();
            SDKTestSupport::SDKCoreTest::SetUp();
            Core::Singleton<Core::SDK>::Instance();
            RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
            Core::SDKUtil::MainThreadTask::EnsureRegistered("TrackingModuleTest");
            Step(0.0f, 2);
        }
        first = false;
        // Scripted after the reset and before the launch that asks for it. Launch still waits for
        // a remote configuration here, so one has to appear without any fetch.
        if (!c.dependenciesAvailable)
            Family().Scripted().Set(
                "CheckDependencies",
                Vendors::Outcome::Fail(static_cast<int>(Vendors::AnalyticsFamily::DependencyStatus::UnavailableMissing),
                                       "missing"));
        Launch(c.attribution);
        Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();

        EXPECT_EQ(Module().InitializeOrder(), 1000);
        EXPECT_TRUE(sdk.CanResolve<Tracking::ITracking>());
        EXPECT_TRUE(sdk.CanResolve<Tracking::IFirebaseAPI>());
        EXPECT_TRUE(sdk.CanResolve<Tracking::IFacebookAPI>());
        EXPECT_EQ(sdk.CanResolve<Tracking::IAppsFlyerAPI>(), c.attribution);
        // The exact counts hold because ResetVendors emptied the call logs: the second case
        // expects 0 although the first one started the SDK.
        EXPECT_EQ(Attribution().Log().Count("StartSdk"), c.attribution ? 1u : 0u);
        EXPECT_TRUE(sdk.CanResolve<Tracking::IChangeableConfig>());
        EXPECT_EQ(Family().Log().Count("FetchAsync"), c.dependenciesAvailable ? 1u : 0u);
        EXPECT_EQ(Engine::Android::AndroidDevice::ReferrerQueries().size(), 1u);
    }
}

TEST_F(TrackingModuleTest, TrackingIdsWaitForALoggedInPlayer) {
    Launch();
    EXPECT_EQ(Attribution().Log().Count("SetCustomerUserId"), 0u);
    EXPECT_EQ(Family().Log().Count("SetAnalyticsUserId"), 0u);

    PlayerRecord()->SetPlayerId(4242);
    // No frame is stepped after the dispatch, so both SDKs must get the id within it. The player
    // id has to be set before.
    Core::EventBus::Dispatch(Core::EventUserLoginSuccess());

    const auto customer = Attribution().Log().Calls("SetCustomerUserId");
    ASSERT_EQ(customer.size(), 1u);
    EXPECT_EQ(customer[0].Argument("userId"), "4242");
    const auto analytics = Family().Log().Calls("SetAnalyticsUserId");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].Argument("userId"), "4242");
}

TEST_F(TrackingModuleTest, ThirdLaunchCountsThreeAndRecordsAColdAppLaunch) {
    Launch();
    Relaunch();
    Relaunch();

    EXPECT_EQ(Engine::Prefs::GetInt(TrackingModule::LaunchCountKey), 3);
    ASSERT_EQ(CountQueued(Analytics(), "app_launch"), 3);
    API::GameEventItem last;
    // Earlier launches' events come back from the store, so three match; the loop keeps
    // overwriting and ends with the newest, whose enter_count is 3.
    for (const auto& item : Queued(Analytics()))
        if (item.event_name() == "app_launch") last = item;
    const auto payload = Payload(last);
    EXPECT_EQ(payload.at("enter_count").number_value(), 3);
    EXPECT_EQ(payload.at("is_cold_start").number_value(), 1);
}

// The count was committed on its own before its event was stored: a kill
// right after the launch step left the count ahead of every "app_launch".
TEST_F(TrackingModuleTest, TheLaunchCountAndItsAppLaunchReachTheStoreFileInOneCommit) {
    Launch();
    StartProcess();
    LaunchStep();
    Engine::Prefs::ResetForTests();  // killed before any frame: what a new process reads
    Engine::Prefs::Open(PrefsFile());

    EXPECT_EQ(Engine::Prefs::GetInt(TrackingModule::LaunchCountKey), 2);
    // A separate queue loaded from the file. The live engine's queue would show the event even if
    // it had never been stored.
    Tracking::BiEventQueue stored;
    stored.LoadFromLocal();
    std::vector<double> launches;
    for (const auto& item : stored.PeekBatch(stored.Count()))
        if (item.event_name() == "app_launch") launches.push_back(Payload(item).at("enter_count").number_value());
    // Launch one leaves count 1 and event 1, the second launch step count 2 and event 2. A count
    // stored ahead of its event would give {1} here.
    EXPECT_EQ(launches, (std::vector<double>{1, 2}));
}

// The quit events are appended through the main-thread queue, which no
// frame drains after quit: the stored queue must have them all the same.
TEST_F(TrackingModuleTest, QuitEventsAreInTheStoredQueue) {
    struct Case {
        const char* name;
        bool moduleShutDown;
    };
    for (const Case& c : {Case{"running", false}, Case{"after OnShutdown", true}}) {
        SCOPED_TRACE(c.name);
        Relaunch();
        // A module that is shut down no longer records the quit, hence 0 closes in this case and 1
        // in the other.
        if (c.moduleShutDown) Module().OnShutdown();
        Engine::Application::Shutdown();

        Engine::Prefs::ResetForTests();  // what a new process reads
        Engine::Prefs::Open(PrefsFile());
        Tracking::BiEventQueue stored;
        stored.LoadFromLocal();
        int closes = 0;
        for (const auto& item : stored.PeekBatch(stored.Count())) closes += item.event_name() == "app_close";
        EXPECT_EQ(closes, c.moduleShutDown ? 0 : 1);
        // Without the deletion the first case's "app_close" would be loaded again by the next
        // relaunch and counted as 1 where 0 is expected. Save puts the deletion in the file before
        // that relaunch reopens it.
        Engine::Prefs::DeleteKey(Tracking::BiEventQueue::LOCAL_BI_LOG_KEY);
        Engine::Prefs::Save();
    }
}

TEST_F(TrackingModuleTest, ConversionDataRecordsOneAttributionEventPerLaunch) {
    Attribution().SetConversionData(R"({"af_status":"Non-organic","media_source":"ads_net","af_channel":"video"})");
    Launch();
    ASSERT_TRUE(
        frames.Until("the attribution callback", [] { return Module().AppsFlyer()->AttributionCallbackCompleted(); }));
    // The callback's event is appended on the main thread, so one more frame has to run before the
    // queue is read.
    Step(0.0f);
    EXPECT_EQ(CountQueued(Analytics(), "attribution"), 1);
    EXPECT_EQ(PlayerRecord()->Marketing().Network(), "ads_net");

    Relaunch();
    ASSERT_TRUE(
        frames.Until("the attribution callback", [] { return Module().AppsFlyer()->AttributionCallbackCompleted(); }));
    Step(0.0f);
    // One event restored from the store and one from this launch.
    EXPECT_EQ(CountQueued(Analytics(), "attribution"), 2);
    for (const auto& item : Queued(Analytics())) {
        if (item.event_name() == "attribution") {
            EXPECT_TRUE(Analytics().Queue().IsVipEvent(item));
        }
    }
}

}  // namespace
