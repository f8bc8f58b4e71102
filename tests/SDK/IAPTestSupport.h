#pragma once
// Shared by the purchase tests: the account tests' process (storage, network
// and account modules against the devhost's emulated backend, logged in)
// with the purchase module, a payment catalogue at the backend, and the
// store stand-in on a file of its own with receipts in the Google Play form.
// Store answers come at once (no scripted delay) on the main thread.
//
// RestartProcess() is a new process on the same device: the store's file,
// the preferences file and the backend stay, everything in memory goes.
// KillAt(step) makes the purchase step observer throw at that step, so the
// rest of the running callback never happens, and the test then restarts:
// what was committed by then is all the next process sees.
//
// `framesOfNoTime` waits with frames of no time, so timers on frame time
// stand still while the host and the store answer; the ...OnFrames helpers
// wait with it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/ITracking.h"
#include "Vendors/Store/StoreClient.h"

namespace IAPTesting {

namespace IAP = DadodeZOZ::InAppPurchasing;
namespace Core = DadodeZOZ::Core;
using IAP::FailureReason;
using IAP::PaymentStatus;
using IAP::PurchaseStep;
using Vendors::Store::StoreClient;

inline const std::string Gems = "gems.small";  // consumable, $4.99; the game asks for it as "game.gems"
inline const std::string Coins = "coins";      // consumable, $0.99
inline const std::string NoAds = "noads";      // non-consumable, $2.99
inline const std::string Vip = "vip.month";    // subscription, $9.99
inline const std::string GameGems = "game.gems";

// What one purchase or recovery answered.
struct Answer {
    int calls = 0;
    bool success = false;
    std::string productId;
    std::optional<IAP::StoreProduct> product;
    FailureReason reason = FailureReason::Unknown;
};

// The analytics events the purchase service reports, by name and properties.
class TrackingRecorder : public DadodeZOZ::Tracking::ITracking {
public:
    struct Event {
        std::string name;
        nlohmann::json properties;
    };
    void SendEvent(const std::string& eventName, const DadodeZOZ::Tracking::BiProperties* properties, bool, bool, bool,
                   bool, bool, bool, bool) override;
    DadodeZOZ::API::GameEventItem CreateEventEnvelope(const std::string&,
                                                      const DadodeZOZ::Tracking::BiProperties*) override {
        return {};
    }
    void TrackAdRevenue(double, const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) override {}
    std::vector<Event> Named(const std::string& name) const;

    std::vector<Event> events;
};

// Kills the flow at a purchase step (see above).
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed at a purchase step") {}
};

class IAPTest : public AccountTesting::AccountTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Launch, login and IAP::Init with the test catalogue; the store ready.
    std::shared_ptr<IAP::IAPImpl> Start();
    // Launch and login only; IAP installed, not initialised.
    std::shared_ptr<IAP::IAPImpl> LaunchService();
    void InitStore(const std::shared_ptr<IAP::IAPImpl>& iap);
    // A new process (see above), not started yet.
    void Relaunch();
    // A new process, started again.
    std::shared_ptr<IAP::IAPImpl> RestartProcess() {
        Relaunch();
        return Start();
    }

    // A purchase the store made while the app did not hear of it (another
    // process on the store's file); the next initialisation delivers it.
    void PurchaseElsewhere(const std::string& storeId,
                           Vendors::Store::ProductType type = Vendors::Store::ProductType::Consumable);

    std::shared_ptr<Answer> Purchase(const std::shared_ptr<IAP::IAPImpl>& iap, const std::string& productId,
                                     const std::string& userData = "");
    std::shared_ptr<Answer> Recover(const std::shared_ptr<IAP::IAPImpl>& iap, const std::string& productId = "");
    IAP::PurchaseResult Into(const std::shared_ptr<Answer>& answer);
    void Await(const std::shared_ptr<Answer>& answer) {
        EXPECT_TRUE(frames.Until("the purchase service's answer", [&] { return answer->calls > 0; }));
    }

    // The observer throws at `step` (once); killed turns true.
    void KillAt(PurchaseStep step);
    void RunUntilKilled() {
        EXPECT_TRUE(frames.Until("the kill at its step", [&] { return killed; }));
    }

    // --- on frames of no time, so no timer of the service runs meanwhile
    void StepFrames(int frames);
    void AwaitOnFrames(const std::shared_ptr<Answer>& answer) {
        EXPECT_TRUE(framesOfNoTime.Until("the purchase service's answer", [&] { return answer->calls > 0; }));
    }
    // Launch and login, IAP::Init with the test catalogue; frames until the
    // store is ready (its redeliveries are handled in that frame).
    std::shared_ptr<IAP::IAPImpl> StartOnFrames();
    std::shared_ptr<IAP::IAPImpl> RestartOnFrames() {
        Relaunch();
        return StartOnFrames();
    }
    // The catalogue with `storeId` off sale.
    static std::vector<Vendors::Store::Listing> OffSale(const std::string& storeId);

    // The backend's state.
    nlohmann::json Orders() { return State()["payments"]["orders"]; }
    nlohmann::json Grants() { return State()["payments"]["grants"]; }
    void ScriptVerify(const nlohmann::json& answers) { ASSERT_EQ(Control({{"verifyAnswers", answers}}), 200); }
    size_t Posts(const std::string& call) { return host.PostTimes("/v1/payment/" + call).size(); }

    StoreClient& Store() { return StoreClient::Shared(); }
    Vendors::Store::StoreOptions StoreOptions() const { return {folder / "store" / "transactions.json", "GooglePlay"}; }
    std::vector<Vendors::Store::Transaction> Transactions() { return Store().Transactions(); }
    static std::vector<Vendors::Store::Listing> Listings();

    std::shared_ptr<DadodeZOZ::Save::StorageCommon> Record() { return Common(); }

    DevHostTool::EmulatedBackend shop{{{Gems, "4.99"}, {Coins, "0.99"}, {NoAds, "2.99"}, {Vip, "9.99"}}};
    std::vector<PurchaseStep> steps;
    bool killed = false;
    std::optional<PurchaseStep> killAt;
    // Runs when the flow reaches a step (before a kill there).
    std::map<PurchaseStep, std::function<void()>> atStep;
    std::shared_ptr<TrackingRecorder> tracking;
    TestSupport::FrameLoop framesOfNoTime = SDKTestSupport::Frames(0.0f);
};

}  // namespace IAPTesting
