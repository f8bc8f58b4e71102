// The login providers and their wrappers over the social SDK and the
// platform sign-in stand-ins.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleGameCenterAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookAccountProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/GooglePlayGameServiceAccountProvider.h"

namespace AccountTesting {
namespace {

namespace Prefs = RovuzoVurozarur::Utility::Prefs;
using namespace DadodeZOZ::Account;
using Scripted = Vendors::Outcome;
using Vendors::PlatformSignIn::SignInManager;
using Vendors::SocialLogin::SocialSdk;

// What one provider login reported.
struct Reported {
    // Waits end on Calls() > 0, whichever outcome arrives, and the single counters checked
    // afterwards tell which one it was. A login expected to answer once leaves the sum at 1.
    int successes = 0, failures = 0, cancels = 0;
    std::string message;
    int Calls() const { return successes + failures + cancels; }
};

// Only the last test calls Launch(). The others drive a provider or its API class directly, so
// they have no storage record and no account module, just the SDK instance and the update driver
// made in SetUp().
class AccountProviders : public AccountTest {
protected:
    // The base goes first because it resets the shared social SDK, and the delay has to be set on
    // the SDK after that reset. At 20 ms an answer outlasts one 1/60 s frame, so a scripted answer
    // cannot pass for one given inside the call.
    void SetUp() override {
        AccountTest::SetUp();
        Social().Scripted().SetDelay(std::chrono::milliseconds(20));
        Core::Singleton<Core::SDK>::Instance();
        RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    }
    static SocialSdk& Social() { return SocialSdk::Shared(); }

    // Both callbacks hold the shared pointer by value, so an answer that comes after the test has
    // left its body still writes to a living object. The result may come back with no calls yet;
    // the test then steps frames until one arrives.
    static std::shared_ptr<Reported> LoginWith(AccountProvider& provider) {
        auto reported = std::make_shared<Reported>();
        provider.Login(
            [reported](bool success, const std::optional<std::string>& message) {
                // A missing message is stored as an empty string, so the two cannot be told apart
                // here. The cancel callback leaves the message as it was.
                ++(success ? reported->successes : reported->failures);
                reported->message = message.value_or("");
            },
            [reported] { ++reported->cancels; });
        return reported;
    }
    // Copying into an ordered map lets a test compare the whole set with one ==, so an unexpected
    // extra entry fails as well as a missing one.
    static std::map<std::string, std::string> Vars(const API::LoginRequest& request) {
        return {request.vars().begin(), request.vars().end()};
    }
};

}  // namespace

TEST_F(AccountProviders, ThePlaceholdersRefuseEveryLoginAndBuildBareRequests) {
    AppleGameCenterAccountProvider gameCenter;
    GooglePlayGameServiceAccountProvider playGames;
    for (AccountProvider* provider : std::initializer_list<AccountProvider*>{&gameCenter, &playGames}) {
        provider->Initialize();
        EXPECT_FALSE(provider->IsCurrentPlatformSupported());
        EXPECT_FALSE(provider->CanBind());
        EXPECT_FALSE(provider->HasBind()) << "no record registered";
        // No frame runs between this call and the checks, so the refusal has to be given inside
        // Login() itself.
        const auto reported = LoginWith(*provider);
        EXPECT_EQ(reported->failures, 1);
        EXPECT_EQ(reported->message, "PlatformNotSupported");
        EXPECT_TRUE(provider->GenerateDeleteAccountRequest().confirm());
    }
    const API::LoginRequest center = gameCenter.GenerateLoginRequest();
    EXPECT_EQ(center.provider(), API::Provider::PROVIDER_APPLE);
    EXPECT_TRUE(center.identifier().empty() && center.vars().empty());
    const API::BindRequest centerBind = gameCenter.GenerateBindRequest();
    EXPECT_TRUE(centerBind.credential().empty() && centerBind.token_type() == API::TokenType::TOKEN_TYPE_UNSPECIFIED);
    EXPECT_EQ(playGames.GenerateLoginRequest().provider(), API::Provider::PROVIDER_GOOGLE);
    // The two placeholders differ in their bind requests: the other leaves the token type
    // unspecified, while this one already names a code.
    EXPECT_EQ(playGames.GenerateBindRequest().token_type(), API::TokenType::TOKEN_TYPE_CODE);
}

TEST_F(AccountProviders, TheSocialProviderTurnsItsTokenIntoRequests) {
    FacebookAccountProvider provider;
    // Requests are built from what the provider holds at the moment of the call, so the same call
    // is made before the login, after it and after the logout.
    const API::LoginRequest before = provider.GenerateLoginRequest();
    EXPECT_EQ(before.provider(), API::Provider::PROVIDER_FACEBOOK);
    EXPECT_EQ(before.identifier(), "");
    EXPECT_TRUE(before.vars().empty()) << "no is_limited without a result";

    provider.Initialize();
    // Initialize() returns before the SDK is ready; the login must wait for the later frame on
    // which initialisation completes.
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    EXPECT_EQ(Social().Log().Count("ActivateApp"), 1u);
    auto reported = LoginWith(provider);
    ASSERT_TRUE(frames.Until("the report", [&] { return reported->Calls() > 0; }));
    ASSERT_EQ(reported->successes, 1) << reported->message;
    // The expected token is read from the SDK, not written out, so the checks below prove that it
    // is passed through unchanged.
    const std::string token = Social().CurrentAccessToken()->tokenString;
    const API::LoginRequest login = provider.GenerateLoginRequest();
    EXPECT_EQ(login.identifier(), token);
    EXPECT_EQ(Vars(login), (std::map<std::string, std::string>{{"is_limited", "False"}}));
    const API::BindRequest bind = provider.GenerateBindRequest();
    EXPECT_EQ(bind.credential(), token);
    EXPECT_EQ(bind.token_type(), API::TokenType::TOKEN_TYPE_ACCESS_TOKEN);

    // Logging out has to clear both sides: the result the provider builds its requests from, and
    // the session in the SDK.
    provider.Logout();
    EXPECT_EQ(provider.GenerateLoginRequest().identifier(), "");
    EXPECT_FALSE(Social().IsLoggedIn());
}

TEST_F(AccountProviders, ALiveSocialTokenAnswersAtOnceAndAnExpiredOneSignsInAgain) {
    FacebookAPI::Initialize();
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    int answers = 0;
    std::optional<Core::SDKError> lastError;
    auto count = [&](const std::optional<FacebookLoginResult>&, const std::optional<Core::SDKError>& error) {
        // Each answer overwrites the last error, and a success empties it, so lastError speaks
        // only for the latest login.
        ++answers, lastError = error;
    };
    FacebookAPI::Login(count, false);
    ASSERT_TRUE(frames.Until("the first answer", [&] { return answers == 1; }));
    EXPECT_FALSE(lastError.has_value());

    // The first login left a live token. With true as the second argument the count goes from 1 to
    // 2 with no frame stepped, and the sign-in count stays at 1.
    FacebookAPI::Login(count, true);
    EXPECT_EQ(answers, 2) << "answered inside the call";
    EXPECT_EQ(Social().Log().Count("LogInWithReadPermissions"), 1u) << "nothing shown";

    Social().ExpireAccessToken();
    FacebookAPI::Login(count, false);
    // Still 2 straight after the call: the expired token sends this login through the SDK, and its
    // answer needs later frames.
    EXPECT_EQ(answers, 2);
    ASSERT_TRUE(frames.Until("the third answer", [&] { return answers == 3; }));
    EXPECT_EQ(Social().Log().Count("LogInWithReadPermissions"), 2u);

    // The outcome is queued before the login that is to take it. The third login renewed the
    // token, so it is expired again to put the fourth on the sign-in path.
    Social().Scripted().Queue("LogIn", Scripted::Fail(SocialSdk::CancelledCode, "closed"));
    Social().ExpireAccessToken();
    FacebookAPI::Login(count, false);
    ASSERT_TRUE(frames.Until("the fourth answer", [&] { return answers == 4; }));
    ASSERT_TRUE(lastError.has_value());
    // A cancel is translated, not passed on: the scripted text "closed" becomes "user canceled",
    // and the channel's error number stays 0.
    EXPECT_EQ(lastError->err, Core::SDKErrorCode::ErrorUserCanceled);
    EXPECT_EQ(lastError->errmsg, "user canceled");
    EXPECT_EQ(lastError->channelErrno, 0);
}

TEST_F(AccountProviders, TheSocialInterfaceFreezesTheGameAndTwoCoversBeforeAShowStillRestoreTheScale) {
    // A scale other than the usual 1 shows that the earlier value is restored, not a fixed one.
    // EndProcess() sets it back to 1 after the test.
    Engine::Time::SetTimeScale(0.75f);
    FacebookAPI::Initialize();
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    // With answers due after 300 ms and 400 ms, both logins are still open when the scale is
    // checked at about 100 ms.
    Social().Scripted().Queue("LogIn", Scripted::Answer().After(std::chrono::milliseconds(300)));
    Social().Scripted().Queue("LogIn", Scripted::Answer().After(std::chrono::milliseconds(400)));
    int answers = 0;
    auto count = [&](const auto&, const auto&) { ++answers; };
    FacebookAPI::Login(count, false);
    FacebookAPI::Login(count, false);  // a second cover before the first shows the game again
    frames.For(0.1);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f) << "covered";
    ASSERT_TRUE(frames.Until("the second answer", [&] { return answers == 2; }));
    EXPECT_EQ(Engine::Time::TimeScale(), 0.75f);
    // The second cover finds the scale already at 0. Had it saved that value, 0.75 would be lost
    // and the game would stay frozen after both answers.
    EXPECT_EQ(FacebookAPI::LastTimeScale(), 0.75f);
}

TEST_F(AccountProviders, AppEventsAndAFailedInitialisation) {
    FacebookAPI api;
    // This event is dropped, not held back: had it been kept until initialisation, the log below
    // would hold two events instead of one.
    api.LogAdEvent("rewarded", "ad_watched");
    Social().Scripted().Queue("Init", Scripted::Fail(1, "no app id"));
    FacebookAPI::Initialize();
    ASSERT_TRUE(frames.Until("the failed initialisation's log line",
                             [&] { return Logged("Failed to Initialize Facebook SDK"); }));
    EXPECT_EQ(Social().Log().Count("ActivateApp"), 0u);

    // The queued failure was used up by the first attempt, so this one succeeds, which also shows
    // that a failed start can be retried.
    FacebookAPI::Initialize();
    ASSERT_TRUE(frames.Until("the social SDK's initialisation", [] { return Social().IsInitialized(); }));
    api.LogAdEvent("rewarded", "ad_watched");
    const auto events = Social().Log().Calls("LogAppEvent");
    ASSERT_EQ(events.size(), 1u) << "nothing reaches the SDK before its initialisation";
    // The first argument of LogAdEvent travels as the ad_type parameter and the second as the
    // event's name, with a value of 1 for each event.
    EXPECT_EQ(events[0].Argument("eventName"), "ad_watched");
    EXPECT_EQ(events[0].Argument("valueToSum"), "1");
    EXPECT_EQ(events[0].Argument("param.ad_type"), "rewarded");
}

TEST_F(AccountProviders, ThePlatformSignInIsOffHereAndWorksWhereThePlatformHasIt) {
    AppleAccountProvider provider;
    provider.Initialize();
    EXPECT_FALSE(provider.IsCurrentPlatformSupported());
    EXPECT_EQ(AppleAPI::ManagerForTests(), nullptr);
    auto refused = LoginWith(provider);
    ASSERT_TRUE(frames.Until("the refusal", [&] { return refused->Calls() > 0; }));
    EXPECT_EQ(refused->failures, 1) << "answered, never left waiting";

    // Support is switched on before the second Initialize(), because that call creates the
    // manager, and only on a supported platform.
    SignInManager::SetPlatformSupportedForTests(true);
    Prefs::SetString(AppleAPI::AppleUserIdKey, "someone-unknown");
    provider.Initialize();
    ASSERT_NE(AppleAPI::ManagerForTests(), nullptr);
    AppleAPI::ManagerForTests()->Scripted().SetDelay(std::chrono::milliseconds(20));
    ASSERT_TRUE(frames.Until("the unknown user dropped", [] {
        return !Prefs::HasKey(AppleAPI::AppleUserIdKey);
    }));  // a user the platform does not know

    // Outcomes are taken in the order queued: 1001 reaches the cancel callback, 1004 the failure
    // callback with its text. The second login waits for the first answer, since an overlapping
    // one would be refused without using its outcome.
    AppleAPI::ManagerForTests()->Scripted().Queue("LoginWithPlatformId", Scripted::Fail(1001, "canceled"));
    AppleAPI::ManagerForTests()->Scripted().Queue("LoginWithPlatformId", Scripted::Fail(1004, "sheet failed"));
    auto cancelled = LoginWith(provider);
    ASSERT_TRUE(frames.Until("the cancel's answer", [&] { return cancelled->Calls() > 0; }));
    EXPECT_EQ(cancelled->cancels, 1);
    auto failed = LoginWith(provider);
    ASSERT_TRUE(frames.Until("the failure's answer", [&] { return failed->Calls() > 0; }));
    EXPECT_EQ(failed->failures, 1);
    EXPECT_EQ(failed->message, "sheet failed");

    auto signedIn = LoginWith(provider);
    auto overlapping = LoginWith(provider);
    ASSERT_TRUE(
        frames.Until("both sign-ins' answers", [&] { return signedIn->Calls() > 0 && overlapping->Calls() > 0; }));
    EXPECT_EQ(signedIn->successes, 1);
    EXPECT_EQ(overlapping->failures, 1) << "one sign-in at a time";
    const auto& credential = AppleAPI::CredentialInfo();
    ASSERT_TRUE(credential.has_value());
    EXPECT_EQ(credential->FullName, "Sam Player");
    EXPECT_EQ(credential->Email, "player@example.com");
    EXPECT_TRUE(Prefs::HasKey(AppleAPI::AppleUserIdKey));
    const API::LoginRequest login = provider.GenerateLoginRequest();
    EXPECT_EQ(login.provider(), API::Provider::PROVIDER_APPLE);
    EXPECT_EQ(login.identifier(), credential->IdentityToken);
    EXPECT_EQ(Vars(login), (std::map<std::string, std::string>{{"code", credential->AuthorizationCode}}));
    const API::BindRequest bind = provider.GenerateBindRequest();
    EXPECT_EQ(bind.token_type(), API::TokenType::TOKEN_TYPE_ID_TOKEN);
    // The authorization code goes out under a different name in each request: as the "code"
    // variable of the login and as the nonce of the bind.
    EXPECT_EQ(bind.nonce(), credential->AuthorizationCode);

    // The count is compared with its value just before, so the sign-ins made earlier in this test
    // do not matter.
    const auto calls = AppleAPI::ManagerForTests()->Log().Count("LoginWithPlatformId");
    auto again = LoginWith(provider);
    EXPECT_EQ(again->successes, 1) << "a held credential answers at once";
    EXPECT_EQ(AppleAPI::ManagerForTests()->Log().Count("LoginWithPlatformId"), calls);

    AppleAPI::Logout();
    EXPECT_FALSE(AppleAPI::CredentialInfo().has_value());
    EXPECT_TRUE(Prefs::HasKey(AppleAPI::AppleUserIdKey)) << "the user id stays";
    // Logout() dropped the held credential, so this login asks the platform again and gets a
    // password credential, which leaves no Apple ID credential to use.
    AppleAPI::ManagerForTests()->SetAnswersPasswordCredential(true);
    auto password = LoginWith(provider);
    ASSERT_TRUE(frames.Until("the password sign-in's answer", [&] { return password->Calls() > 0; }));
    EXPECT_EQ(password->message, "AppleIdCredential Is Null");
}

}  // namespace AccountTesting

namespace AccountTesting {

// The line named the account type ("Apple") where it names the provider's type.
TEST_F(AccountProviders, AProviderThatFailsToStartIsLoggedByItsTypeAndTheOthersStillStart) {
    // Both the support switch and the stored id must be in place before Launch(), which starts the
    // providers.
    SignInManager::SetPlatformSupportedForTests(true);
    Prefs::SetString(AppleAPI::AppleUserIdKey, "");  // the platform's credential query refuses an empty id
    // Launch() rethrows the exception of a faulted launch, so getting past this line shows that
    // one provider's error does not fail the whole launch.
    auto account = Launch();
    EXPECT_TRUE(Logged("AccountProvider[AppleAccountProvider] initialization error: "));
    EXPECT_EQ(Social().Log().Count("Init"), 1u) << "the social provider after it still starts";
    ASSERT_NE(account->Provider(AccountType::Facebook), nullptr);
}

}  // namespace AccountTesting
