/*
 * Builds the environment of the purchase tests and drives the purchase service through it: a local
 * host with the shop's backend, a store kept in a file, and preferences in the test's folder.
 * Start launches the service and initialises its store; Purchase and Recover then return an Answer
 * that fills in as frames run. A step observer records each purchase step and can run an action or
 * throw Killed there, as if the process had died. Relaunch then begins again from what was saved,
 * so a test can check what survives. SetUp must have run before the other helpers.
 */
#include "IAPTestSupport.h"

#include <any>
#include <thread>

#include "Engine/Core/Type.h"

ENGINE_REGISTER_CLASS(IAPTesting::TrackingRecorder, DadodeZOZ::Tracking::ITracking);

namespace IAPTesting {

namespace {

// any_cast matches the exact type and converts nothing, so each type needs its own line. A type
// not listed here, such as a const char*, is recorded as null: the property's name stays visible,
// but its value is lost.
nlohmann::json FromAny(const std::any& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    if (const auto* number = std::any_cast<std::int32_t>(&value)) return *number;
    if (const auto* number = std::any_cast<std::int64_t>(&value)) return *number;
    if (const auto* number = std::any_cast<double>(&value)) return *number;
    if (const auto* number = std::any_cast<float>(&value)) return *number;
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag;
    return nullptr;
}

}  // namespace

void TrackingRecorder::SendEvent(const std::string& eventName, const DadodeZOZ::Tracking::BiProperties* properties,
                                 bool, bool, bool, bool, bool, bool, bool) {
    // Starts as an empty object, so an event sent without properties reads as {} and not as null.
    Event event{eventName, nlohmann::json::object()};
    if (properties)
        for (const auto& [name, value] : *properties) event.properties[name] = FromAny(value);
    events.push_back(std::move(event));
}

// Returns copies in the order they were sent, and an empty list when the event never occurred; the
// result stays valid while further events are recorded.
std::vector<TrackingRecorder::Event> TrackingRecorder::Named(const std::string& name) const {
    std::vector<Event> found;
    for (const auto& event : events)
        if (event.name == name) found.push_back(event);
    return found;
}

// The full catalogue, built anew at each call. SetUp and Relaunch put it on sale, and OffSale
// changes its own copy.
std::vector<Vendors::Store::Listing> IAPTest::Listings() {
    using Vendors::Store::ProductType;
    return {
        {Gems, ProductType::Consumable, "Small gems", "A few gems", 4.99, "USD", "$4.99"},
        {Coins, ProductType::Consumable, "Coins", "A bag of coins", 0.99, "USD", "$0.99"},
        {NoAds, ProductType::NonConsumable, "No ads", "No more ads", 2.99, "USD", "$2.99"},
        {Vip, ProductType::Subscription, "VIP", "A month of VIP", 9.99, "USD", "$9.99"},
    };
}

void IAPTest::SetUp() {
    // The account tests' process, with a backend that sells the catalogue.
    SDKCoreTest::SetUp();
    Engine::Console::SetEcho(false);
    // The shop is added to the host before it starts, so the backend can answer from the first
    // request.
    shop.Install(host);
    DevHostTool::DevHostConfig config;
    config.secrets = {{"backend", AccountTesting::Secret}, {"experiment", "experiment-secret"}};
    host.Start(config);
    // Made after Start, since the host's port is asked for here.
    client = std::make_unique<httplib::Client>("127.0.0.1", host.Port());
    std::filesystem::create_directories(folder / "resources");
    Configure();
    Engine::Prefs::ResetForTests();
    Engine::Prefs::Open(PrefsFile());
    AccountTesting::LoginFinishProbe::Calls() = 0;
    ResetStandIns();

    // The store is shared between tests, so it is reset onto this test's options first; delay and
    // catalogue are set after that, in the same order as in Relaunch.
    Store().ResetForTests(StoreOptions());
    Store().Scripted().SetDelay(std::chrono::milliseconds(0));
    Store().SetCatalog(Listings());
    IAP::IAPUtils::ResetForTests();
    // The order matters: the step is recorded, then its action runs, then the kill is checked. The
    // step that kills is thus still in `steps`, and an action may itself call KillAt for the step
    // it is running in.
    IAP::IAPImpl::SetStepObserver([this](PurchaseStep step) {
        steps.push_back(step);
        if (const auto action = atStep.find(step); action != atStep.end()) action->second();
        // `killed` limits this to one throw. Without it, code that reaches the same step again
        // afterwards would be stopped a second time.
        if (killAt == step && !killed) {
            killed = true;
            throw Killed();
        }
    });
}

void IAPTest::TearDown() {
    // Removed first because the observer captures this fixture; a step reached later would
    // otherwise call into a destroyed object.
    IAP::IAPImpl::SetStepObserver(nullptr);
    Store().ResetForTests();
    AccountTest::TearDown();
    IAP::IAPUtils::ResetForTests();
    // Reachability is global, so a test that went offline must not leave the next one without a
    // network.
    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

// The module is installed before the launch, so the service can be resolved after it. The recorder
// goes in after the launch and therefore holds no event sent during it. The result is null if IAP
// resolves to a class other than IAPImpl.
std::shared_ptr<IAP::IAPImpl> IAPTest::LaunchService() {
    Core::SDK::Install<IAP::IAPModule>();
    tracking = std::make_shared<TrackingRecorder>();
    LaunchLoggedIn();
    Core::Singleton<Core::SDK>::Instance().InstallDependency(tracking);
    return std::dynamic_pointer_cast<IAP::IAPImpl>(Core::Singleton<Core::SDK>::Instance().Resolve<IAP::IAP>());
}

void IAPTest::InitStore(const std::shared_ptr<IAP::IAPImpl>& iap) {
    // Sells all four products and maps the game's id GameGems to the store's Gems, so tests can
    // buy gems under either name.
    iap->Init({Gems, Coins}, {NoAds}, {Vip}, {{GameGems, Gems}}, {});
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    ASSERT_TRUE(frames.Settle());  // the store's redeliveries and what they start
}

std::shared_ptr<IAP::IAPImpl> IAPTest::Start() {
    auto iap = LaunchService();
    InitStore(iap);
    return iap;
}

// Drops the kill, the actions and the recorded steps along with the old process, so the new run is
// not stopped again and `steps` shows only what happens after the relaunch. The service is not
// started here; the test does that itself.
void IAPTest::Relaunch() {
    Store().ResetForTests(StoreOptions());  // the store's memory goes; its file stays
    Restart();
    AccountTesting::LoginFinishProbe::Calls() = 0;
    Store().Scripted().SetDelay(std::chrono::milliseconds(0));
    Store().SetCatalog(Listings());
    IAP::IAPUtils::ResetForTests();
    killed = false;
    killAt.reset();
    atStep.clear();
    steps.clear();
}

// Makes a purchase through a second client on the same store file, as if it had happened outside
// this process. The service's listener is not told of it here.
void IAPTest::PurchaseElsewhere(const std::string& storeId, Vendors::Store::ProductType type) {
    struct Silent : Vendors::Store::StoreListener {
        void OnInitialized() override {}
        void OnInitializeFailed(Vendors::Store::InitializationFailureReason, const std::string&) override {}
        Vendors::Store::ProcessingResult ProcessPurchase(const IAP::StoreProduct&) override {
            ++delivered;
            // Pending leaves the purchase unconfirmed, so it remains open in the store's file for
            // the service to find. Complete would finish it here.
            return Vendors::Store::ProcessingResult::Pending;
        }
        void OnPurchaseFailed(const IAP::StoreProduct&, const Vendors::Store::PurchaseFailureDescription&) override {}
        int delivered = 0;
    } elsewhere;
    // Declared after the listener it points to, so it is destroyed first.
    StoreClient outside(StoreOptions());
    outside.Scripted().SetDelay(std::chrono::milliseconds(0));
    outside.Initialize(&elsewhere, {{storeId, type}});
    ASSERT_TRUE(frames.Until("the other process's store", [&] { return outside.IsInitialized(); }));
    outside.InitiatePurchase(storeId, "elsewhere");
    ASSERT_TRUE(frames.Until("the other process's purchase", [&] { return elsewhere.delivered > 0; }));
}

// The callback shares ownership of the answer, so a late call still has somewhere to write.
// `calls` counts each call and the other fields keep the last one, which makes a double answer
// visible.
IAP::PurchaseResult IAPTest::Into(const std::shared_ptr<Answer>& answer) {
    return [answer](bool success, const std::string& productId, const std::optional<IAP::StoreProduct>& product,
                    FailureReason reason) {
        ++answer->calls;
        answer->success = success;
        answer->productId = productId;
        answer->product = product;
        answer->reason = reason;
    };
}

// Does not wait: while `calls` is 0 the purchase is unanswered, and the test has to run frames
// until it changes.
std::shared_ptr<Answer> IAPTest::Purchase(const std::shared_ptr<IAP::IAPImpl>& iap, const std::string& productId,
                                          const std::string& userData) {
    auto answer = std::make_shared<Answer>();
    iap->PurchaseProduct(productId, Into(answer), "", userData);
    return answer;
}

std::shared_ptr<Answer> IAPTest::Recover(const std::shared_ptr<IAP::IAPImpl>& iap, const std::string& productId) {
    auto answer = std::make_shared<Answer>();
    iap->VerifyUnfulfilledPayment(Into(answer), productId);
    return answer;
}

// Frames of zero length, so work proceeds while timers based on frame time do not advance. The
// yield gives other threads a chance to run between frames.
void IAPTest::StepFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        Engine::Application::StepFrame(0.0f);
        std::this_thread::yield();
    }
}

// Like Start, but waits on frames in which no time passes and does not settle afterwards, so
// redeliveries may still be under way on return. It uses EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::shared_ptr<IAP::IAPImpl> IAPTest::StartOnFrames() {
    auto iap = LaunchService();
    iap->Init({Gems, Coins}, {NoAds}, {Vip}, {{GameGems, Gems}}, {});
    EXPECT_TRUE(framesOfNoTime.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    return iap;
}

// Only marks the listing as unavailable and keeps it in the list; an unknown id leaves the
// catalogue unchanged. It takes effect once the test passes the result to SetCatalog.
std::vector<Vendors::Store::Listing> IAPTest::OffSale(const std::string& storeId) {
    std::vector<Vendors::Store::Listing> listings = Listings();
    for (auto& listing : listings)
        if (listing.id == storeId) listing.available = false;
    return listings;
}

// Clearing `killed` arms the throw again, so one test can kill the service more than once.
void IAPTest::KillAt(PurchaseStep step) {
    killAt = step;
    killed = false;
}

}  // namespace IAPTesting
