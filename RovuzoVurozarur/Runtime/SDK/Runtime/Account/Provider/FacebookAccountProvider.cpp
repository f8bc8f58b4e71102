/*
 * Adapts FacebookAPI to the provider interface. Login keeps the result in this object, the
 * Generate methods turn it into backend requests, and Logout drops it. Without a kept result the
 * requests are still built, with an empty token.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookAccountProvider.h"

#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/FacebookAPI.h"

namespace DadodeZOZ::Account {

void FacebookAccountProvider::Initialize() { FacebookAPI::Initialize(); }

bool FacebookAccountProvider::HasBind() { return RecordHas(&Save::StorageCommon::FacebookId); }

void FacebookAccountProvider::Login(LoginCallback callback, CancelCallback cancelCallback) {
    // The trailing false turns the permission check off, so a live token is accepted even if it
    // lacks a requested permission.
    FacebookAPI::Login(
        [this, alive = Alive(), callback = std::move(callback), cancelCallback = std::move(cancelCallback)](
            const std::optional<FacebookLoginResult>& result, const std::optional<Core::SDKError>& error) {
            // The answer can come after the provider is destroyed, so this guards each use of
            // `this` below.
            if (alive.expired()) return;
            if (!error) {
                // Kept before the callback runs, which lets the callback generate its request at
                // once.
                _loginResult = result;
                if (callback) callback(true, std::nullopt);
            } else if (error->err == Core::SDKErrorCode::ErrorUserCanceled) {
                if (cancelCallback) cancelCallback();
            } else if (callback) {
                callback(false, error->errmsg);
            }
        },
        false);
}

void FacebookAccountProvider::Logout() {
    FacebookAPI::LogOut();
    // Without this, a later request would still carry the token of the session just closed.
    _loginResult.reset();
}

API::LoginRequest FacebookAccountProvider::GenerateLoginRequest() {
    API::LoginRequest request;
    request.set_provider(API::Provider::PROVIDER_FACEBOOK);
    request.set_identifier(_loginResult ? _loginResult->accessToken : "");
    // Sent as text; with no kept result the entry is left out, so an unknown mode is not reported
    // as "False".
    if (_loginResult) (*request.mutable_vars())["is_limited"] = _loginResult->isLimitedLoginMode ? "True" : "False";
    return request;
}

API::BindRequest FacebookAccountProvider::GenerateBindRequest() {
    API::BindRequest request;
    request.set_provider(API::Provider::PROVIDER_FACEBOOK);
    request.set_credential(_loginResult ? _loginResult->accessToken : "");
    // The credential is an access token, where the Apple provider sends an identity token, so the
    // type must differ.
    request.set_token_type(API::TokenType::TOKEN_TYPE_ACCESS_TOKEN);
    return request;
}

}  // namespace DadodeZOZ::Account
