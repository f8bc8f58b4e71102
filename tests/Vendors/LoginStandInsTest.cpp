// The social SDK and the platform sign-in: answers on the main thread a frame
// or more later, scripted cancels and errors, tokens, and the record of calls.
#include "Vendors/PlatformSignIn/SignInManager.h"
#include "Vendors/SocialLogin/SocialSdk.h"
#include "tests/Vendors/VendorTestSupport.h"

namespace {

using namespace VendorTests;
using Vendors::Outcome;
using namespace Vendors::SocialLogin;
using namespace Vendors::PlatformSignIn;

class VendorSocial : public EngineFixture {
protected:
    // Returns void because ASSERT_TRUE leaves the function with a plain return. Call it through
    // frames only: the answer must not arrive inside _sdk.Init, which the first check on done
    // proves.
    void Init() {
        bool done = false;
        _sdk.Init([&] { done = true; }, [&](bool shown) { _shown.push_back(shown); });
        EXPECT_FALSE(done);
        ASSERT_TRUE(frames.Until("the initialisation", [&] { return done; }));
        EXPECT_TRUE(_sdk.IsInitialized());
    }
    // Steps frames until the answer comes, so scripts must be queued before the call. Without an
    // answer the check fails and an empty optional comes back; for a silent outcome call the SDK
    // directly.
    std::optional<LoginResult> LogIn(const std::vector<std::string>& permissions) {
        std::optional<LoginResult> result;
        _sdk.LogInWithReadPermissions(permissions, [&](const LoginResult& answer) { result = answer; });
        EXPECT_TRUE(frames.Until("the log-in's answer", [&] { return result.has_value(); }));
        return result;
    }
    SocialSdk _sdk;
    std::vector<bool> _shown;
};

TEST_F(VendorSocial, ALogInCoversTheGameAndAnswersATokenWithTheGrantedPermissions) {
    _sdk.Scripted().SetDelay(20ms);
    Init();
    // Must be set before the log-in, whose answer splits the requested permissions into granted
    // and declined.
    _sdk.SetDeclinedPermissions({"user_friends"});
    const auto result = LogIn({"public_profile", "user_friends"});
    ASSERT_TRUE(result && result->accessToken);
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(result->accessToken->permissions, std::vector<std::string>{"public_profile"});
    EXPECT_EQ(result->accessToken->declinedPermissions, std::vector<std::string>{"user_friends"});
    // The callback reports whether the game is visible: false when the log-in's interface covers
    // it, true when it is back.
    EXPECT_EQ(_shown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(_sdk.IsLoggedIn());
    EXPECT_EQ(_sdk.CurrentAccessToken()->tokenString, result->accessToken->tokenString);
    EXPECT_GT(_sdk.CurrentAccessToken()->expirationTime, std::chrono::system_clock::now());
    // An expired token ends the logged-in state but is not yet removed; LogOut is what clears it.
    _sdk.ExpireAccessToken();
    EXPECT_FALSE(_sdk.IsLoggedIn());
    _sdk.LogOut();
    EXPECT_FALSE(_sdk.CurrentAccessToken());
    // The log keeps the requested list, joined with commas, so the declined permission still
    // appears here.
    EXPECT_EQ(_sdk.Log().Calls("LogInWithReadPermissions")[0].Argument("permissions"), "public_profile,user_friends");
}

TEST_F(VendorSocial, CancelsErrorsAndSilenceAsScripted) {
    _sdk.Scripted().SetDelay(0ms);
    Init();
    // This code turns a scripted failure into a cancelled result, while other codes, such as 190
    // below, hand their message on as the error. The three outcomes are used up in order, one for
    // each log-in.
    _sdk.Scripted().Queue("LogIn", Outcome::Fail(SocialSdk::CancelledCode, ""));
    _sdk.Scripted().Queue("LogIn", Outcome::Fail(190, "session expired"));
    _sdk.Scripted().Queue("LogIn", Outcome::NoAnswer());
    EXPECT_TRUE(LogIn({"public_profile"})->cancelled);
    const auto error = LogIn({"public_profile"});
    EXPECT_EQ(error->error, "session expired");
    EXPECT_FALSE(error->accessToken || _sdk.CurrentAccessToken());
    bool answered = false;
    // Called directly because the LogIn helper would wait for an answer and fail the test when
    // none came.
    _sdk.LogInWithReadPermissions({}, [&](const LoginResult&) { answered = true; });
    frames.For(0.05);
    EXPECT_FALSE(answered);
    EXPECT_EQ(_shown.back(), false);  // the interface stays up
}

TEST_F(VendorSocial, BeforeInitALogInFailsAndAppEventsAreMarkedUninitialised) {
    // Init is left out on purpose. The refusal still comes through the callback, so a caller needs
    // only one path for failures.
    const auto result = LogIn({"public_profile"});
    EXPECT_EQ(result->error, "SDK not initialised");
    _sdk.LogAppEvent("AdClick", 1.0f, {{"ad_type", std::string("Rewarded")}});
    const auto call = _sdk.Log().Calls("LogAppEvent").at(0);
    EXPECT_EQ(call.Argument("initialized"), "false");
    // Values are logged as text, so 1.0f reads "1", and each event parameter gets the prefix
    // "param." to keep it apart from the call's own arguments.
    EXPECT_EQ(call.Argument("valueToSum"), "1");
    EXPECT_EQ(call.Argument("param.ad_type"), "Rewarded");
}

class VendorSignIn : public EngineFixture {
protected:
    // The platform override is static and outlives a test, so it is cleared here even when a check
    // failed halfway.
    void TearDown() override {
        SignInManager::SetPlatformSupportedForTests(std::nullopt);
        EngineFixture::TearDown();
    }
};

TEST_F(VendorSignIn, UnsupportedOnAndroidAnswersNotHandled) {
    EXPECT_FALSE(SignInManager::IsCurrentPlatformSupported());
    SignInManager manager;
    std::optional<AuthorizationError> error;
    manager.LoginWithPlatformId(
        {}, [](const Credential&) {}, [&](const AuthorizationError& e) { error = e; });
    // Update is called inside the condition because this plugin hands out its answers only there;
    // stepping frames alone would wait in vain.
    ASSERT_TRUE(frames.Until("the refusal", [&] {
        manager.Update();
        return error.has_value();
    }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AuthorizationErrorCode::NotHandled);
}

TEST_F(VendorSignIn, AnswersArriveOnlyThroughUpdateOnTheMainThread) {
    SignInManager::SetPlatformSupportedForTests(true);
    SignInManager manager;
    manager.Scripted().SetDelay(10ms);
    std::optional<Credential> credential;
    std::thread::id where;
    manager.LoginWithPlatformId(
        {IncludeEmail | IncludeFullName, std::nullopt, std::nullopt},
        [&](const Credential& c) {
            credential = c;
            where = std::this_thread::get_id();
        },
        nullptr);
    frames.For(0.06);  // frames alone deliver nothing: the plugin's Update does
    EXPECT_FALSE(credential);
    // The 10 ms delay passed during the frames above, so a single Update delivers the waiting
    // answer, on the thread that calls it.
    manager.Update();
    ASSERT_TRUE(credential);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(credential->kind, Credential::Kind::PlatformId);
    EXPECT_FALSE(credential->identityToken.empty() || credential->authorizationCode.empty());
    // Both are present because the request asked for both with its two flags.
    EXPECT_TRUE(credential->email && credential->fullName);

    std::optional<CredentialState> state;
    // Uses the user id from the credential just received, so the log-in has to come first.
    manager.GetCredentialState(
        credential->user, [&](CredentialState s) { state = s; }, nullptr);
    ASSERT_TRUE(frames.Until("the credential state", [&] {
        manager.Update();
        return state.has_value();
    }));
    EXPECT_EQ(*state, CredentialState::Authorized);

    manager.Scripted().Queue("LoginWithPlatformId", Outcome::Fail(1001, "The user canceled."));
    std::optional<AuthorizationError> error;
    // No success callback is needed, since the queued failure decides the outcome; its code 1001
    // arrives as Canceled.
    manager.LoginWithPlatformId({}, nullptr, [&](const AuthorizationError& e) { error = e; });
    ASSERT_TRUE(frames.Until("the cancel", [&] {
        manager.Update();
        return error.has_value();
    }));
    EXPECT_EQ(error->code, AuthorizationErrorCode::Canceled);
    EXPECT_STREQ(AuthorizationErrorCodeName(error->code), "Canceled");
    // Entry 0 is the first log-in, the one that asked for the email; the later one passed no
    // options.
    EXPECT_EQ(manager.Log().Calls("LoginWithPlatformId")[0].Argument("includeEmail"), "true");
}

}  // namespace
