/*
 * Wraps the shared social SDK: start-up, sign-in, ad events, and pausing the game while the SDK's
 * interface is shown. Login first looks for a live token and opens the SDK's sign-in if that does
 * not suffice. Both paths end in Answer, which reads the SDK's current token again to decide the
 * outcome. The saved time scale and hidden flag are shared between calls of the hide handler.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookAPI.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "Vendors/SocialLogin/SocialSdk.h"

namespace DadodeZOZ::Account {
namespace {

namespace Log = RovuzoVurozarur::Log;
using Vendors::SocialLogin::SocialSdk;

float g_lastTimeScale = 1.0f;
bool g_gameHidden = false;

SocialSdk& Sdk() { return SocialSdk::Shared(); }

void OnInitComplete() {
    // The completion callback does not by itself mean success, so the SDK's state is asked.
    if (Sdk().IsInitialized()) {
        Sdk().ActivateApp();
    } else {
        Log::Error("Failed to Initialize Facebook SDK");
    }
}

// The flag is true when the game comes back. With a scale of 1.5, a first hide saves 1.5 and sets
// 0, a second hide saves nothing, and the show sets 1.5 again.
void OnHideInterface(bool isGameShown) {
    if (!isGameShown) {
        // Only the first hide saves: a second one would save the 0 set here.
        if (!g_gameHidden) g_lastTimeScale = Engine::Time::TimeScale();
        g_gameHidden = true;
        Engine::Time::SetTimeScale(0.0f);
    } else {
        g_gameHidden = false;
        Engine::Time::SetTimeScale(g_lastTimeScale);
    }
}

std::vector<std::string> RequestedPermissions() {
    std::vector<std::string> permissions;
    const auto configuration = Core::SDKConfiguration::Instance();
    // Without a configuration the list is empty, and Grants then accepts any live token.
    if (!configuration) return permissions;
    if (configuration->kUserPermissionBasicInfo) permissions.emplace_back("public_profile");
    if (configuration->kUserPermissionPublish) permissions.emplace_back("publish_actions");
    if (configuration->kUserPermissionFriendList) permissions.emplace_back("user_friends");
    return permissions;
}

// The current token when it has not expired. Both sides are points on the
// system clock, which counts UTC: the device's time zone never moves expiry.
std::optional<Vendors::SocialLogin::AccessToken> LiveToken() {
    auto token = Sdk().CurrentAccessToken();
    // A token that expires exactly now counts as expired.
    if (!token || token->expirationTime <= std::chrono::system_clock::now()) return std::nullopt;
    return token;
}

bool Grants(const Vendors::SocialLogin::AccessToken& token, const std::vector<std::string>& permissions) {
    return std::ranges::all_of(permissions, [&](const std::string& permission) {
        return std::ranges::find(token.permissions, permission) != token.permissions.end();
    });
}

// A live token wins over the result, even a cancelled one, since the player is then signed in. A
// null result means that Login took the short path. The callback is called without a test, so it
// must not be empty.
void Answer(const FacebookAPI::LoginCallback& callback, const Vendors::SocialLogin::LoginResult* result) {
    if (const auto token = LiveToken()) {
        callback(FacebookLoginResult(token->tokenString, false), std::nullopt);
    } else if (result == nullptr) {
        callback(std::nullopt, Core::SDKError(Core::SDKErrorCode::ErrorUnknown, 0,
                                              "result is null, but token is illegal, this shouldn't happen"));
    } else if (result->cancelled) {
        callback(std::nullopt, Core::SDKError(Core::SDKErrorCode::ErrorUserCanceled, 0, "user canceled"));
    } else {
        callback(std::nullopt, Core::SDKError(Core::SDKErrorCode::ErrorChannelError, 0, result->error));
    }
}

}  // namespace

void FacebookAPI::Initialize() {
    // If the SDK is already up, just the activation is repeated; a second Init would register the
    // callbacks again.
    if (Sdk().IsInitialized()) {
        Sdk().ActivateApp();
        return;
    }
    Sdk().Init(OnInitComplete, OnHideInterface);
}

void FacebookAPI::Login(LoginCallback onLoginCallback, bool checkPermission) {
    const std::vector<std::string> permissions = RequestedPermissions();
    // Take a live token that grants public_profile while user_friends is also requested: with
    // checkPermission it fails Grants and a new sign-in starts, without it the token answers at
    // once.
    if (const auto token = LiveToken(); token && (!checkPermission || Grants(*token, permissions))) {
        // Null fits here because a live token was just found. Should it expire before Answer reads
        // it again, the caller gets ErrorUnknown.
        Answer(onLoginCallback, nullptr);
        return;
    }
    auto answer = [callback = std::move(onLoginCallback)](const Vendors::SocialLogin::LoginResult& result) {
        Answer(callback, &result);
    };
    // One publish permission sends the whole list, read permissions included, through the publish
    // call.
    if (std::ranges::find(permissions, "publish_actions") != permissions.end()) {
        Sdk().LogInWithPublishPermissions(permissions, std::move(answer));
    } else {
        Sdk().LogInWithReadPermissions(permissions, std::move(answer));
    }
}

void FacebookAPI::LogOut() { Sdk().LogOut(); }

bool FacebookAPI::IsLogin() { return Sdk().IsLoggedIn(); }

std::optional<std::string> FacebookAPI::GetToken() {
    // Expiry is not checked here, unlike in Login, so the text may belong to an expired token.
    const auto token = Sdk().CurrentAccessToken();
    if (!token) return std::nullopt;
    return token->tokenString;
}

void FacebookAPI::LogAdEvent(const std::string& adType, const std::string& eventType) {
    const Vendors::SocialLogin::Parameters parameters{{"ad_type", adType}};
    if (Sdk().IsInitialized()) Sdk().LogAppEvent(eventType, 1.0f, parameters);
}

float FacebookAPI::LastTimeScale() { return g_lastTimeScale; }

void FacebookAPI::ResetForTests() {
    g_lastTimeScale = 1.0f;
    g_gameHidden = false;
}

}  // namespace DadodeZOZ::Account
