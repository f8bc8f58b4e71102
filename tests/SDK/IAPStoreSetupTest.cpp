// The store set-up of the purchase service: Init, the store's answers, the
// retry every 5 s, the catalogue queries and the module that installs it.
#include <algorithm>

#include "IAPTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPEvents.h"

namespace IAPTesting {
namespace {

// Drives the purchase service from launch through Init to a ready store, and checks what it logs,
// announces and answers on the way. Cases script the store's next outcome or its catalogue first,
// call Init themselves or through a helper, then step frames until the service reports itself
// initialised. Leap moves time in large steps to get past the 5 s retry wait. The module cases at
// the end use a separate fixture and walk the SDK's launch steps to see when the service becomes
// resolvable.
class IAPStoreSetupTest : public IAPTest {
protected:
    // Frames of `seconds` each, so waits of game and real time pass at once.
    static void Leap(float seconds, int frames) {
        // Leap(1.0f, 6) passes 6 s in six steps, enough for one 5 s wait; Leap(0.01f, 3) passes
        // 0.03 s and stays well short of it.
        for (int i = 0; i < frames; ++i) Engine::Application::StepFrame(seconds);
    }
};

TEST_F(IAPStoreSetupTest, InitWithoutListsStartsTheStoreWithNoProducts) {
    auto iap = LaunchService();
    // Launching the service does not start the store; that takes a call to Init.
    EXPECT_FALSE(iap->IsInitialized());

    iap->Init({}, {}, {}, {}, {});
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));

    const auto calls = Store().Log().Calls("Initialize");
    ASSERT_EQ(calls.size(), 1u);
    // Empty lists still reach the store as one Initialize call, with no product ids in it.
    EXPECT_TRUE(calls[0].arguments.empty());
    // Once initialised, an empty catalogue is an empty list; before that, GetAllProductInfo gives
    // nothing to dereference.
    EXPECT_TRUE(iap->GetAllProductInfo()->empty());
}

TEST_F(IAPStoreSetupTest, ASecondInitWhileTheFirstRunsIsIgnored) {
    auto iap = LaunchService();
    // Keeps the first Init running for 100 ms, so the next one, made in the same frame, meets it
    // unfinished.
    Store().Scripted().Queue("Initialize", Vendors::Outcome::Answer().After(std::chrono::milliseconds(100)));
    Engine::Console::Capture capture;

    iap->Init({Gems}, {}, {}, {}, {});
    iap->Init({Gems, Coins}, {}, {}, {}, {});
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    // Init on a store that is already up is ignored too.
    iap->Init({Coins}, {}, {}, {}, {});

    EXPECT_EQ(Store().Log().Count("Initialize"), 1u);
    // One product means the first list was used, not the second with its two. The third list also
    // holds one, so it is the Initialize count above that rules that one out.
    EXPECT_EQ(iap->GetAllProductInfo()->size(), 1u);
}

TEST_F(IAPStoreSetupTest, AFailedSetUpIsAnnouncedAndRetriedEveryFiveSecondsOnceTheInternetIsBack) {
    auto iap = LaunchService();
    int failures = 0;
    auto listener = Core::EventBus::Subscribe<IAP::EventIAPInitializeFailed>(
        [&](const IAP::EventIAPInitializeFailed&) { ++failures; });
    // Only this one outcome is scripted to fail, so a retry that reaches the store can succeed.
    Store().Scripted().Queue("Initialize", Vendors::Outcome::Fail(0, "billing is off"));
    // Set before Init so that the first retry already finds no internet.
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    Engine::Console::Capture capture;

    iap->Init({Gems}, {NoAds}, {}, {}, {});
    // Long enough for the failure to arrive, too short for a retry, so the count is that of the
    // first attempt.
    Leap(0.01f, 3);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(
        capture.Contains("IAPManager: OnInitializeFailed. Reason: PurchasingUnavailable. Message: billing is off",
                         Engine::LogType::Error));
    EXPECT_TRUE(
        capture.Contains("IAPManager: Billing disabled! Ask the user if billing is disabled in device settings.",
                         Engine::LogType::Error));

    // 16 s holds the waits ending at about 5, 10 and 15 s.
    Leap(1.0f, 16);  // three waits without the internet: no new Init
    EXPECT_EQ(Store().Log().Count("Initialize"), 1u);
    const auto lines = capture.Messages(Engine::LogType::Log);
    // std::count compares whole lines, so the longer "RetryInitialize......Init" is not counted
    // among the waits.
    EXPECT_GE(std::count(lines.begin(), lines.end(), "RetryInitialize......"), 3);
    EXPECT_FALSE(capture.Contains("RetryInitialize......Init"));

    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Leap(1.0f, 6);
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    EXPECT_TRUE(capture.Contains("RetryInitialize......Init"));
    // The failed first call and one retry; the waits without internet did not reach the store.
    EXPECT_EQ(Store().Log().Count("Initialize"), 2u);
    Core::EventBus::Unsubscribe(listener);
}

TEST_F(IAPStoreSetupTest, AFailureTheStoreGivesNoMessageIsLoggedByReasonAnnouncedAndRetried) {
    auto iap = LaunchService();
    int failures = 0;
    auto listener = Core::EventBus::Subscribe<IAP::EventIAPInitializeFailed>(
        [&](const IAP::EventIAPInitializeFailed&) { ++failures; });
    // Code 2 is reported as AppNotKnown, as the line expected below shows; the code 0 used earlier
    // comes out as PurchasingUnavailable.
    Store().Scripted().Queue("Initialize", Vendors::Outcome::Fail(2, ""));
    Engine::Console::Capture capture;

    iap->Init({Gems}, {NoAds}, {}, {}, {});
    ASSERT_TRUE(framesOfNoTime.Until("the failure", [&] { return failures == 1; }));

    EXPECT_TRUE(capture.Contains("IAPManager: Is your App correctly uploaded on the relevant publisher console?",
                                 Engine::LogType::Error));
    // Without a message the general line with reason and message is left out, and only the one
    // specific to the reason is logged.
    EXPECT_FALSE(capture.Contains("IAPManager: OnInitializeFailed. Reason:"));
    Leap(1.0f, 6);  // the retry's wait
    ASSERT_TRUE(framesOfNoTime.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));
    EXPECT_EQ(Store().Log().Count("Initialize"), 2u);
    Core::EventBus::Unsubscribe(listener);
}

TEST_F(IAPStoreSetupTest, AStorePurchaseFailureIsLoggedWithTheStoresErrorCode) {
    auto iap = StartOnFrames();
    // Code 4 is turned into UserCancelled. The error_code printed in the line below is 1, so it is
    // not the number scripted here.
    Store().Scripted().Queue("Purchase", Vendors::Outcome::Fail(4, "user cancelled"));
    Engine::Console::Capture capture;

    auto answer = Purchase(iap, GameGems);
    AwaitOnFrames(answer);

    EXPECT_EQ(answer->reason, FailureReason::UserCancelled);
    const auto errors = capture.Messages(Engine::LogType::Error);
    // std::find needs the whole line to match, so a change in wording or spacing fails the test.
    const auto plain = std::find(errors.begin(), errors.end(),
                                 "OnPurchaseFailed product = gems.small reason = UserCancelled error_code = 1 "
                                 "description = user cancelled");
    const auto detailed = std::find(errors.begin(), errors.end(),
                                    "NewOnPurchaseFailed product = gems.small reason = UserCancelled message = user "
                                    "cancelled");
    // Needed beside the order check: if the detailed line were missing, its iterator would be
    // end(), and the plain one would still compare as earlier.
    EXPECT_NE(plain, errors.end());
    EXPECT_NE(detailed, errors.end());
    EXPECT_LT(plain, detailed) << "the older form comes first";
}

TEST_F(IAPStoreSetupTest, TheInitialisationFailureReasonsEachLogTheirLine) {
    const std::pair<Vendors::Store::InitializationFailureReason, const char*> cases[] = {
        {Vendors::Store::InitializationFailureReason::NoProductsAvailable,
         "IAPManager: No products available for purchase! Developer configuration error; check product metadata!"},
        {Vendors::Store::InitializationFailureReason::AppNotKnown,
         "IAPManager: Is your App correctly uploaded on the relevant publisher console?"},
    };
    auto iap = LaunchService();
    for (const auto& [reason, line] : cases) {
        // A fresh capture per reason, so a line logged for the previous one cannot satisfy this
        // check.
        Engine::Console::Capture capture;
        // Called directly, as the store would call it, so no Initialize outcome has to be
        // scripted.
        iap->OnInitializeFailed(reason, "m");
        EXPECT_TRUE(capture.Contains(line, Engine::LogType::Error)) << line;
    }
}

TEST_F(IAPStoreSetupTest, TheCatalogueAnswersByTheGamesIdsOnceTheStoreIsReady) {
    auto iap = LaunchService();
    // Before the store is ready the queries answer with nothing or false rather than failing.
    EXPECT_FALSE(iap->GetProduct(GameGems));
    EXPECT_FALSE(iap->GetAllProductInfo());
    EXPECT_FALSE(iap->HasOwnedProduct(NoAds));
    InitStore(iap);

    ASSERT_TRUE(iap->GetProduct(GameGems));
    // The caller asks with the game's id and gets the store's product, whose own id is Gems.
    EXPECT_EQ(iap->GetProduct(GameGems)->id, Gems);
    EXPECT_FALSE(iap->GetProduct("unknown"));
    EXPECT_EQ(iap->GetAllProductInfo()->size(), 4u);
    // An empty id and one outside the catalogue both give UNKNOWN, so callers need no check
    // beforehand.
    const std::pair<std::string, IAP::EProductType> types[] = {
        {GameGems, IAP::EProductType::CONSUMABLE}, {NoAds, IAP::EProductType::NONCONSUMABLE},
        {Vip, IAP::EProductType::SUBSCRIPTION},    {"", IAP::EProductType::UNKNOWN},
        {"unknown", IAP::EProductType::UNKNOWN},
    };
    for (const auto& [id, type] : types) EXPECT_EQ(iap->GetProductTypeByProductId(id), type) << id;
}

TEST_F(IAPStoreSetupTest, ANonConsumableTheStoreReportsWithAReceiptIsOwned) {
    auto iap = Start();
    Await(Purchase(iap, NoAds));
    EXPECT_TRUE(iap->HasOwnedProduct(NoAds));

    // The restarted service starts without the ownership held in memory, so owning NoAds has to be
    // worked out again during set-up.
    iap = RestartProcess();

    EXPECT_TRUE(iap->HasOwnedProduct(NoAds));
    EXPECT_FALSE(iap->HasOwnedProduct(GameGems));
    EXPECT_FALSE(iap->HasOwnedProduct(""));
}

TEST_F(IAPStoreSetupTest, AProductInTwoListsIsLoggedTwiceAndOwnedAsItsLastKind) {
    auto iap = Start();
    Await(Purchase(iap, NoAds));
    Relaunch();
    iap = LaunchService();
    Engine::Console::Capture capture;

    // NoAds stands in the second list, for non-consumables, and in the third, for subscriptions.
    iap->Init({}, {NoAds}, {NoAds}, {}, {});
    ASSERT_TRUE(frames.Until("the store's initialisation", [&] { return iap->IsInitialized(); }));

    int lines = 0;
    // find() == 0 accepts only lines that start with this text. Both carry index 0, as the
    // numbering does not advance from one list to the next.
    for (const auto& message : capture.Messages(Engine::LogType::Log))
        if (message.find("IAPManager: 可用商品 0 : No ads|noads|noads|是否已购买:True|$2.99|No more ads|USD") == 0)
            ++lines;
    EXPECT_EQ(lines, 2);
    // Ownership is keyed by product id, so the later list overwrites the kind set by the earlier
    // one. at() throws if the product is not owned, which also fails the test.
    EXPECT_EQ(iap->GetOwnedProducts()->at(NoAds), IAP::EProductType::SUBSCRIPTION);
}

TEST_F(IAPStoreSetupTest, TheDeviceCurrencyIsTakenFromTheStore) {
    auto listings = Listings();
    // std::to_string prints six decimals, so 2.99 becomes "2.990000" and its first four characters
    // "2.99", giving "€2.99". This works for prices below ten.
    for (auto& listing : listings)
        listing.currency = "EUR", listing.priceText = "€" + std::to_string(listing.price).substr(0, 4);
    // Set before Start, since the currency is taken over during the store's initialisation.
    Store().SetCatalog(listings);
    int ready = 0;
    auto listener =
        Core::EventBus::Subscribe<IAP::EventIAPInitialized>([&](const IAP::EventIAPInitialized&) { ++ready; });

    Start();

    // One initialisation gives one ready event.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(IAP::IAPUtils::DeviceCurrencyCode(), "EUR");
    EXPECT_EQ(IAP::IAPUtils::DeviceCurrencySymbol(), "€");
    Core::EventBus::Unsubscribe(listener);
}

// The module puts the service in at the first step that asks for it, and at
// the login-finish step at the latest.
class IAPModuleTest : public SDKTestSupport::SDKCoreTest {};

// Asking for the service at the loading step creates it early; the login-finish step must then
// leave it in place.
TEST_F(IAPModuleTest, InstallsTheServiceWhenAskedForAndAtTheLoginFinishStep) {
    Core::SDK::Install<IAP::IAPModule>();
    auto& sdk = Core::Singleton<Core::SDK>::Instance();
    ASSERT_FALSE(sdk.OnGameLaunch().IsFaulted());
    EXPECT_FALSE(sdk.CanResolve<IAP::IAP>());
    // Passing the type is what asks for the service; the launch step before it left the service
    // unresolvable.
    ASSERT_FALSE(sdk.OnShowLoading({&Engine::TypeOf<IAP::IAP>()}).IsFaulted());
    ASSERT_TRUE(sdk.CanResolve<IAP::IAP>());
    // Held so that the last check can compare instances: a second install would resolve to a
    // different object.
    const auto installed = sdk.Resolve<IAP::IAP>();

    ASSERT_FALSE(sdk.OnUserLoginFinish().IsFaulted());
    EXPECT_EQ(sdk.Resolve<IAP::IAP>(), installed);  // once per module
}

TEST_F(IAPModuleTest, TheLoginFinishStepInstallsTheServiceUnasked) {
    Core::SDK::Install<IAP::IAPModule>();
    auto& sdk = Core::Singleton<Core::SDK>::Instance();
    // An earlier step that names no type does not bring the service in.
    ASSERT_FALSE(sdk.OnGameAssetReady().IsFaulted());
    EXPECT_FALSE(sdk.CanResolve<IAP::IAP>());
    ASSERT_FALSE(sdk.OnUserLoginFinish().IsFaulted());
    // The service is resolvable by its implementation type as well as by IAP::IAP.
    EXPECT_TRUE(sdk.CanResolve<IAP::IAPImpl>());
}

}  // namespace
}  // namespace IAPTesting
