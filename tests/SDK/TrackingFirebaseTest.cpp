/*
 * Drives the Firebase adapter over a scripted SDK and checks both what reaches the SDK's call log
 * and what comes back to the app. Initialisation comes first: it resolves the dependencies,
 * answers a callback and, on success, leads to the messaging token. The token then spreads to a
 * handler, an event, the prefs and the environment, partly on different threads. After that the
 * tests follow events, console exceptions and purchase data on their way to the SDK.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FirebaseAPI.h"
#include "SaveTestSupport.h"

namespace {

using namespace std::chrono_literals;
using DadodeZOZ::Tracking::EventFirebaseInstanceIdReceived;
using DadodeZOZ::Tracking::FirebaseAPI;
using DadodeZOZ::Tracking::FirebaseMessage;
using DadodeZOZ::Tracking::TrackingParams;
namespace Family = Vendors::AnalyticsFamily;

// The adapter over an SDK of its own that answers at once on its thread.
class TrackingFirebaseTest : public SaveTesting::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        LaunchFull();
        DadodeZOZ::Core::SDKUtil::MainThreadTask::Run();  // as the app hooks the queue at start
        sdk = std::make_unique<Family::FamilySdk>();
        sdk->Scripted().SetDelay(0ms);
        api = std::make_shared<FirebaseAPI>(*sdk);
    }
    // The SDK is destroyed before the adapter, so the object that receives answers from the SDK's
    // thread outlives the one that sends them.
    void TearDown() override {
        sdk.reset();
        api.reset();
        SaveTest::TearDown();
    }
    // Meant for one call per test: the results are not cleared, so a second call would be
    // satisfied by the first answer. The size check makes sure that the callback runs just once.
    void Initialize() {
        api->Initialize([this](bool success, const std::string& reason) { results.emplace_back(success, reason); });
        ASSERT_TRUE(frames.Until("the initialisation's answer", [this] { return !results.empty(); }));
        ASSERT_EQ(results.size(), 1u);
    }

    std::unique_ptr<Family::FamilySdk> sdk;
    std::shared_ptr<FirebaseAPI> api;
    std::vector<std::pair<bool, std::string>> results;
};

TEST_F(TrackingFirebaseTest, UnavailableDependenciesLeaveItUninitialised) {
    // The dependency status travels as the failure's code, and the adapter turns it back into the
    // status name that it reports as the reason.
    sdk->Scripted().Queue("CheckDependencies",
                          Vendors::Outcome::Fail(static_cast<int>(Family::DependencyStatus::UnavailableMissing), ""));
    Initialize();
    EXPECT_FALSE(results[0].first);
    EXPECT_EQ(results[0].second, Family::DependencyStatusName(Family::DependencyStatus::UnavailableMissing));
    EXPECT_TRUE(Logged("Firebase Plugin.Initialized5"));
    EXPECT_TRUE(Logged("Could not resolve all Firebase dependencies: "));
    // After a failed initialisation these calls are dropped quietly and do not reach the SDK.
    api->TrackEvent("e", "");
    api->SetUserId("u");
    EXPECT_EQ(sdk->Log().Count("LogEvent"), 0u);
    EXPECT_EQ(sdk->Log().Count("SetAnalyticsUserId"), 0u);
}

TEST_F(TrackingFirebaseTest, TokenIsAnnouncedOnTheMainThreadAndStored) {
    // One entry per event, so comparing with {true} checks at once that there was exactly one,
    // that it came on the main thread and that it carried a token.
    std::vector<bool> eventOnMain;
    auto listener = DadodeZOZ::Core::EventBus::Subscribe<EventFirebaseInstanceIdReceived>(
        [&](const EventFirebaseInstanceIdReceived& e) {
            eventOnMain.push_back(DadodeZOZ::Core::SDK::IsMainThread() && !e.firebaseInstanceId.empty());
        });
    // Atomic because the handler runs away from the main thread, while the test reads both values
    // there.
    std::atomic<int> handlerCalls = 0;
    std::atomic<bool> handlerOnMain = false;
    api->SetOnTokenReceivedHandler([&](const std::string&) {
        handlerOnMain = DadodeZOZ::Core::SDK::IsMainThread();
        ++handlerCalls;
    });
    // The event listener and the handler are in place before this call, since the token can arrive
    // as soon as initialisation succeeds.
    Initialize();
    EXPECT_TRUE(results[0].first);
    // Waits for both effects, as the event and the stored copy need not appear in the same frame.
    ASSERT_TRUE(frames.Until("the token's event and its stored copy",
                             [&] { return !eventOnMain.empty() && Engine::Prefs::HasKey(FirebaseAPI::TokenKey); }));

    EXPECT_EQ(eventOnMain, std::vector<bool>{true});
    EXPECT_EQ(handlerCalls, 1);
    // The handler is called directly on the thread that delivers the token; only the event is
    // moved to the main thread. Code in a handler must allow for that.
    EXPECT_FALSE(handlerOnMain);
    const std::string token = api->ReceivedFirebaseInstanceId();
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(Engine::Prefs::GetString(FirebaseAPI::TokenKey), token);
    EXPECT_EQ(DadodeZOZ::Core::SDK::Env().FirebaseInstanceId(), token);
    EXPECT_EQ(sdk->Log().Count("SetCrashCollectionEnabled"), 1u);
}

TEST_F(TrackingFirebaseTest, EventsAndTheirParameters) {
    Initialize();
    api->TrackEvent("plain", "");
    api->TrackEvent("with_info", "7");
    api->TrackEvent("", "ignored");
    api->TrackEvent("typed", TrackingParams{{"a", ""},
                                            {"b", std::int32_t{5}},
                                            {"c", std::int64_t{5}},
                                            {"d", true},
                                            {"e", 1.5f},
                                            {"f", std::monostate{}}});
    const auto events = sdk->Log().Calls("LogEvent");
    // Four calls leave three events: index 2 is already "typed", so the call carrying "ignored"
    // was dropped.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].arguments.size(), 1u);
    // A plain text argument is sent under the fixed parameter name "param".
    EXPECT_EQ(events[1].Argument("param.param"), "string:7");
    EXPECT_EQ(events[2].Argument("name"), "typed");
    EXPECT_EQ(events[2].Argument("param.a"), "string:E");
    // The exact type decides: 5 as int64 goes out as a long, while the same 5 as int32 is dropped
    // below along with the bool and the empty value. A float is widened to double.
    EXPECT_EQ(events[2].Argument("param.c"), "long:5");
    EXPECT_EQ(events[2].Argument("param.e"), "double:1.5");
    for (const char* dropped : {"param.b", "param.d", "param.f"})
        EXPECT_FALSE(events[2].HasArgument(dropped)) << dropped;
}

TEST_F(TrackingFirebaseTest, ConsoleExceptionsReachCrashReporting) {
    Initialize();
    Engine::Console::Write(Engine::LogType::Exception, "boom", "at Frame()");
    Engine::Console::Write(Engine::LogType::Error, "not an exception");
    const auto logged = sdk->Log().Calls("LogException");
    ASSERT_EQ(logged.size(), 1u);
    // Message and stack are joined by a line break. The plain error written after it must not be
    // reported, hence the single call.
    EXPECT_EQ(logged[0].Argument("message"), "boom\nat Frame()");
}

TEST_F(TrackingFirebaseTest, PurchaseReceiptAndOrderIdNeverReachTheSdk) {
    Initialize();
    api->TrackEvent(
        "iap_success",
        TrackingParams{
            {"iap_product_id", "gems"}, {"price", 0.99}, {"order_id", "GPA.1234"}, {"store_receipt", "receipt-blob"}});
    const auto events = sdk->Log().Calls("LogEvent");
    ASSERT_EQ(events.size(), 1u);
    // Receipt and order id are removed one by one; the event itself still goes out with its
    // product id.
    EXPECT_TRUE(events[0].HasArgument("param.iap_product_id"));
    EXPECT_FALSE(events[0].HasArgument("param.order_id"));
    EXPECT_FALSE(events[0].HasArgument("param.store_receipt"));
}

}  // namespace
