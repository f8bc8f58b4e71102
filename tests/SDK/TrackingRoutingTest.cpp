// The analytics service's routing: each event reaches exactly the sinks its
// flags name, with the properties each sink is meant to get.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/AppsFlyerAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FacebookAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FirebaseAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingImpl.h"
#include "TrackingRoutingTestSupport.h"

namespace {

using namespace RoutingTesting;
using Tracking::BaseBITracking;
using Tracking::BiProperties;
using Tracking::TrackingImpl;
namespace T = DadodeZOZ::Tracking;

// The analytics service with every outside adapter registered and ready,
// over the storage and network of the development host.
class TrackingRoutingTest : public RoutingTest {
protected:
    // Builds the chain from the far end: the host first, because the experiment store's addresses
    // are made from its base URL, then the outside adapters, then the service that routes to them.
    // The adapters are installed directly, without the launch step or a configuration provider.
    void SetUp() override {
        RoutingTest::SetUp();
        StartBackend();
        StartExperimentStore();
        Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
        firebase = std::make_shared<T::FirebaseAPI>(Family());
        // The callback is left empty because readiness is polled at the end of SetUp instead.
        firebase->Initialize([](bool, const std::string&) {});
        sdk.InstallDependency(firebase);
        Social().Init([] {}, [](bool) {});
        sdk.InstallDependency(std::make_shared<T::FacebookAPI>(Social()));
        Core::AppsFlyerConfigInfo config;
        config.devKey = "dev-key";
        config.appID = "app-id";
        sdk.InstallDependency(std::make_shared<T::AppsFlyerAPI>(config, Attribution()));
        service = std::make_shared<TrackingImpl>();
        service->Initialize();
        sdk.InstallDependency(service);
        // Initialisation may finish in a later frame, so the tests start counting calls only after
        // both SDKs report ready.
        ASSERT_TRUE(frames.Until("the adapters' initialisation",
                                 [&] { return firebase->IsInitialized() && Social().IsInitialized(); }));
    }
    // The fixture's own references go first, so that they do not keep the service and adapter
    // alive past the base teardown of the registry.
    void TearDown() override {
        service.reset();
        firebase.reset();
        RoutingTest::TearDown();
    }

    // The sinks `send` reached, after the frame that drains the appends.
    Sinks Delta(const std::function<void()>& send) {
        // The logs and the queue are never cleared between sends in a test, so one send is
        // measured as a difference: 5 queued before and 6 after gives 1. The experiment figure is
        // the store's sequence number, which needs no wait for the host to receive anything.
        const Sinks before = Seen(service->Engine());
        send();
        Step(0.0f);
        const Sinks after = Seen(service->Engine());
        return {after.queued - before.queued, after.firebase - before.firebase, after.facebook - before.facebook,
                after.appsflyer - before.appsflyer, after.experiment - before.experiment};
    }
    // Needs a queue that is not empty, since back() on an empty vector is undefined. Callers first
    // make sure that something was queued.
    API::GameEventItem LastQueued() { return Queued(service->Engine()).back(); }

    std::shared_ptr<T::FirebaseAPI> firebase;
    // The same object is registered in the SDK, so events sent through the static catalogue
    // methods end up in the queue that Delta reads.
    std::shared_ptr<TrackingImpl> service;
};

// Each catalogue method by name, called with a default property record.
using Invoker = std::pair<const std::string_view, std::function<void()>>;
// EVENT(AppLaunch) becomes the key "TrackAppLaunch" and a call of BaseBITracking::TrackAppLaunch
// with an empty T::AppLaunchProps. The key must equal the catalogue's method text, as the routing
// test looks it up by that.
#define EVENT(Name) Invoker("Track" #Name, [] { BaseBITracking::Track##Name(T::Name##Props{}); })
// For catalogue methods that take no property record.
#define EVENT0(Name) Invoker("Track" #Name, [] { BaseBITracking::Track##Name(); })

const std::map<std::string_view, std::function<void()>>& Invokers() {
    // Built once, on first use. The string_view keys point at string literals, which live as long
    // as the program. A name listed twice would be kept once and show up as a size mismatch in the
    // routing test.
    static const std::map<std::string_view, std::function<void()>> invokers{
        EVENT0(AdInterRequest),
        EVENT(AdInterLoaded),
        EVENT(AdInterShowAttempt),
        EVENT(AdInterImpression),
        EVENT(AdInterClick),
        EVENT(AdInterFail),
        EVENT0(AdRewardRequest),
        EVENT(AdRewardLoaded),
        EVENT(AdRewardShowAttempt),
        EVENT(AdRewardImpression),
        EVENT(AdRewardClick),
        EVENT(AdRewardFail),
        EVENT(AdBannerImpression),
        EVENT(RevAdInter),
        EVENT(RevAdReward),
        EVENT(RevAdBanner),
        EVENT(RevIap),
        EVENT(DmRevAdInter),
        EVENT(DmRevAdReward),
        EVENT(DmRevAdBanner),
        EVENT(DmAdInterImp),
        EVENT(DmAdRewardImp),
        EVENT(DmAdBannerImp),
        EVENT(AfAdRevenue),
        EVENT(AfPurchase),
        EVENT(AppLaunch),
        EVENT0(AppClose),
        EVENT0(AppInstall),
        EVENT0(DmAdInterShowAttempt),
        EVENT(DmAppLaunch),
        EVENT0(DmAppClose),
        EVENT0(LoadingStart),
        EVENT(LoadingComplete),
        EVENT(IapSuccess),
        EVENT(IapFail),
        EVENT0(Attribution),
    };
    return invokers;
}

// Flags in SendEvent's order: firebase, facebook, appsflyer, vizazizizu,
// thinkingdata, isVip, sendGame. thinkingdata has no sink, and isVip only
// marks what sendGame queues.
TEST_F(TrackingRoutingTest, EveryCatalogueEventReachesExactlyTheSinksItsFlagsName) {
    // The sizes catch an invoker with no catalogue entry, and the lookup in the loop catches an
    // entry with no invoker. A new catalogue event therefore needs a line in Invokers.
    ASSERT_EQ(Invokers().size(), BaseBITracking::Catalogue().size());
    for (const T::CatalogueEntry& entry : BaseBITracking::Catalogue()) {
        SCOPED_TRACE(std::string(entry.method));
        const auto invoker = Invokers().find(entry.method);
        ASSERT_NE(invoker, Invokers().end());
        // One character per flag, '1' for on. "1000011" would expect one firebase call and one
        // queued event; its sixth character is '0', so that event must not be a VIP one. Position
        // 4 is not checked.
        const std::string_view f = entry.flags;
        const Sinks seen = Delta(invoker->second);

        EXPECT_EQ(seen.firebase, f[0] == '1' ? 1u : 0u);
        EXPECT_EQ(seen.facebook, f[1] == '1' ? 1u : 0u);
        EXPECT_EQ(seen.appsflyer, f[2] == '1' ? 1u : 0u);
        EXPECT_EQ(seen.experiment, f[3] == '1' ? 1u : 0u);
        // An ASSERT, because the checks below read the last queued item, which would belong to an
        // earlier event if this one had queued nothing.
        ASSERT_EQ(seen.queued, f[6] == '1' ? 1 : 0);
        if (seen.queued == 1) {
            EXPECT_EQ(LastQueued().event_name(), entry.eventName);
            EXPECT_EQ(service->Engine().Queue().IsVipEvent(LastQueued()), f[5] == '1');
        }
        // The name is compared only after a new call was seen; otherwise back() would return an
        // older event's call or read an empty list.
        if (seen.firebase) {
            EXPECT_EQ(Family().Log().Calls("LogEvent").back().Argument("name"), entry.eventName);
        }
        if (seen.facebook) {
            EXPECT_EQ(Social().Log().Calls("LogAppEvent").back().Argument("eventName"), entry.eventName);
        }
        if (seen.appsflyer) {
            EXPECT_EQ(Attribution().Log().Calls("SendEvent").back().Argument("eventName"), entry.eventName);
        }
    }
}

TEST_F(TrackingRoutingTest, FlagEdgeCases) {
    // The cases capture this by reference and pass its address, so it has to outlive the loop that
    // runs them.
    const BiProperties properties{{"n", 1}};
    struct Case {
        const char* name;
        std::function<void(TrackingImpl&)> send;
        int queued;
        std::size_t outside;
    };
    const Case cases[] = {
        {"thinkingdata and sendGame: queued, nothing else",
         [&](TrackingImpl& t) { t.SendEvent("e", &properties, false, false, false, false, true, false, true); }, 1, 0},
        {"isVip without sendGame: nothing queued",
         [&](TrackingImpl& t) { t.SendEvent("e", &properties, false, false, false, false, false, true, false); }, 0, 0},
        {"an outside flag whose adapter is missing is skipped",
         [&](TrackingImpl& t) { t.SendEvent("e", nullptr, true, false, false, false, false, false, false); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sinks seen = Delta([&] { c.send(*service); });
        EXPECT_EQ(seen.queued, c.queued);
        // The three outside sinks are added up, so a case states one number whichever of them it
        // flags.
        EXPECT_EQ(seen.firebase + seen.facebook + seen.appsflyer, c.outside);
        EXPECT_EQ(seen.experiment, 0u);
    }
}

TEST_F(TrackingRoutingTest, BusinessPropertiesWinForOutsideReceiversAndTheBackendHoldsOnlyThem) {
    // Supplies context that is merged into what outside receivers get. "level" collides with the
    // business property below on purpose, while "channel" exists only here.
    BITracking::ExtraContextProvider() = [] {
        return std::optional<BiProperties>(BiProperties{{"level", std::int64_t{1}}, {"channel", std::string("store")}});
    };
    const BiProperties business{{"level", std::int64_t{3}}};
    service->SendEvent("level_up", &business, true, true, true, false, false, false, true);
    Step(0.0f);

    EXPECT_EQ(Family().Log().Calls("LogEvent").back().Argument("param.level"), "long:3");
    EXPECT_EQ(Family().Log().Calls("LogEvent").back().Argument("param.channel"), "string:store");
    EXPECT_EQ(Social().Log().Calls("LogAppEvent").back().Argument("param.level"), "3");
    EXPECT_EQ(Attribution().Log().Calls("SendEvent").back().Argument("value.level"), "3");
    const auto payload = Payload(LastQueued());
    // One property means that neither "channel" nor any other context reached the backend. It also
    // comes before at(), which needs the key to be present.
    ASSERT_EQ(payload.size(), 1u);
    EXPECT_EQ(payload.at("level").number_value(), 3);
}

TEST_F(TrackingRoutingTest, PrimaryValueIsTheFirstBusinessPropertyAsANumber) {
    struct Case {
        const char* name;
        std::optional<BiProperties> properties;
        double value;
    };
    // Missing, empty and null all give 0, and text is read as a number with the spaces around it
    // ignored. The last case lists "b" before "a" and still expects 7, because the properties are
    // ordered by key and not by insertion.
    const Case cases[] = {
        {"none", std::nullopt, 0},
        {"empty", BiProperties{}, 0},
        {"double", BiProperties{{"usd_price", 1.25}}, 1.25},
        {"int", BiProperties{{"enter_count", std::int32_t{4}}}, 4},
        {"numeric text", BiProperties{{"v", std::string(" 2.5 ")}}, 2.5},
        {"true", BiProperties{{"v", true}}, 1},
        {"null", BiProperties{{"v", std::any()}}, 0},
        {"first in key order", BiProperties{{"b", 9}, {"a", 7}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent optional becomes a null pointer, which tests a different path from the empty
        // record.
        EXPECT_EQ(TrackingImpl::PrimaryValue("e", c.properties ? &*c.properties : nullptr), c.value);
    }
}

TEST_F(TrackingRoutingTest, UnconvertiblePrimaryValueWarnsAndPostsZero) {
    // Opened before the send, so that it is listening when the warning is written.
    Engine::Console::Capture console;
    const BiProperties business{{"v", std::string("abc")}};
    service->SendEvent("dm_custom", &business, false, false, false, true, false, false, false);

    EXPECT_TRUE(console.Contains("[Tracking] VizaZizizu 获取 dm_custom 的 PrimaryValue 转换失败: "));
    // Waits for at least one event to reach the host; the size check after it then rules out a
    // second. A failed conversion costs the event its value but does not stop it from being
    // posted.
    const nlohmann::json events = ExperimentEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["eventName"], "dm_custom");
    EXPECT_EQ(events[0]["primaryValue"], 0.0);
}

TEST_F(TrackingRoutingTest, ExperimentRecordCarriesThePlayerAndMergedProperties) {
    const auto common = PlayerRecord();
    ASSERT_TRUE(common);
    common->SetPlayerId(77);
    common->SetRegion("DE");
    // Set in seconds and expected in milliseconds below: 1,700,000,000 becomes 1,700,000,000,000.
    common->SetInstalledAt(1'700'000'000);
    common->Marketing().SetAfChannel("video");
    const VZ::DMUserContext record =
        service->BuildDMUserContext(TrackingImpl::MergeForThirdParty({{"level", 1}}, nullptr));

    EXPECT_EQ(record.playerId, "77");
    EXPECT_EQ(record.countryCode, "DE");
    EXPECT_EQ(record.installTimeMs, 1'700'000'000'000);
    EXPECT_EQ(record.installChannel, "video");
    // Fields the player record has no value for stay unset instead of becoming empty text.
    EXPECT_FALSE(record.sessionId);
    EXPECT_FALSE(record.adCreativeName);
    ASSERT_TRUE(record.extraContext);
    EXPECT_EQ(record.extraContext->at("level"), 1);
}

// The store receipt and order id of a purchase are the backend's alone:
// even routed to every receiver, no outside SDK and no experiment record
// gets them.
TEST_F(TrackingRoutingTest, ReceiptAndOrderIdReachOnlyTheBackend) {
    const std::string receipt = "receipt-4f1c9", order = "GPA.1234-5678";
    // Sent twice: here through the catalogue with its own flags, then directly with all the
    // receivers switched on, so the filter is tested even where the catalogue would not route the
    // event.
    BaseBITracking::TrackIapSuccess(T::IapSuccessProps{"gems_100", 0.99, 0.99, "p100", order, receipt, 2});
    const BiProperties business{{"store_receipt", receipt}, {"order_id", order}, {"iap_product_id", std::string("g")}};
    service->SendEvent("iap_success", &business, true, true, true, true, true, false, true);
    Step(0.0f);

    // Searches names and values as substrings, so a receipt embedded in a longer argument is found
    // too.
    for (const std::string& text : OutsideArgumentTexts()) {
        EXPECT_EQ(text.find(receipt), std::string::npos) << text;
        EXPECT_EQ(text.find(order), std::string::npos) << text;
    }
    const BiProperties outside = TrackingImpl::MergeForThirdParty({{"order_id", order}}, &business);
    EXPECT_FALSE(outside.contains("store_receipt"));
    EXPECT_FALSE(outside.contains("order_id"));
    EXPECT_TRUE(outside.contains("iap_product_id"));
    ASSERT_EQ(CountQueued(service->Engine(), "iap_success"), 2);
    for (const auto& item : Queued(service->Engine())) {
        // Each queued item must be a purchase here, because at() on a protobuf map fails hard when
        // the key is missing.
        const auto payload = Payload(item);
        EXPECT_EQ(payload.at("store_receipt").string_value(), receipt);
        EXPECT_EQ(payload.at("order_id").string_value(), order);
    }
}

TEST_F(TrackingRoutingTest, SdkEventsBecomeTrackingWork) {
    const API::GameEventItem built = TrackingTesting::Event("game-built");
    const Sinks seen = Delta([&] {
        Core::EventBus::Dispatch(Core::EventCommonBiTracking(built));
        Core::EventBus::Dispatch(Core::EventAdRevenue(0.02, "USD", "US", "net", "unit-1", "place", "INTER"));
        Core::EventBus::Dispatch(
            Core::EventExceptionTriggered(std::make_exception_ptr(std::runtime_error("boom")), 0, "GetProfile"));
        Core::EventBus::Dispatch(Core::EventThirdPartyTracking("ignored"));
    });
    // The ready-made event and the exception are queued, one each. Ad revenue and the third-party
    // event add nothing to the backend queue.
    EXPECT_EQ(seen.queued, 2);
    EXPECT_EQ(CountQueued(service->Engine(), "test_event"), 1);
    // The event is named after the exception's type, std::runtime_error, with a dot in place of
    // the colons.
    EXPECT_EQ(CountQueued(service->Engine(), "std.runtime_error"), 1);
    // Read from its own log entry, since the attribution figure in Sinks counts SendEvent calls
    // and would not show a LogAdRevenue.
    const auto revenue = Attribution().Log().Calls("LogAdRevenue");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].Argument("monetizationNetwork"), "net");
}

}  // namespace
