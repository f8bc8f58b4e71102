/*
 * Adapts AppleAPI to the provider interface. Login copies the two tokens into this object and
 * reports the outcome; the two Generate methods then build backend requests from those copies.
 * They do not start a sign-in, so a successful Login has to come first.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleAccountProvider.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleAPI.h"

namespace DadodeZOZ::Account {

void AppleAccountProvider::Initialize() { AppleAPI::Initialize(); }

bool AppleAccountProvider::IsCurrentPlatformSupported() { return AppleAPI::IsCurrentPlatformSupported(); }

bool AppleAccountProvider::HasBind() { return RecordHas(&Save::StorageCommon::AppleAccountId); }

void AppleAccountProvider::Login(LoginCallback callback, CancelCallback cancelCallback) {
    AppleAPI::Login([this, alive = Alive(), callback = std::move(callback), cancelCallback = std::move(cancelCallback)](
                        const std::optional<std::string>& identityToken,
                        const std::optional<std::string>& authorizationCode,
                        const std::optional<Core::SDKError>& error) {
        // Tested before any member is touched: the sign-in may answer after this provider is gone,
        // and `this` would then dangle.
        if (alive.expired()) return;
        if (!error) {
            // The tokens are set before the callback runs, so it can generate a request straight
            // away.
            _identityToken = identityToken.value_or("");
            _authorizationCode = authorizationCode.value_or("");
            if (callback) callback(true, std::nullopt);
        } else if (error->err == Core::SDKErrorCode::ErrorUserCanceled) {
            // A cancel goes to its own callback and is not reported as a failure with a text.
            if (cancelCallback) cancelCallback();
        } else if (callback) {
            callback(false, error->errmsg);
        }
    });
}

void AppleAccountProvider::Logout() { AppleAPI::Logout(); }

API::LoginRequest AppleAccountProvider::GenerateLoginRequest() {
    API::LoginRequest request;
    request.set_provider(API::Provider::PROVIDER_APPLE);
    // Before a successful Login this is an empty string; the request is still built.
    request.set_identifier(IdentityToken());
    (*request.mutable_vars())["code"] = AuthorizationCode();
    return request;
}

API::BindRequest AppleAccountProvider::GenerateBindRequest() {
    API::BindRequest request;
    request.set_provider(API::Provider::PROVIDER_APPLE);
    request.set_credential(IdentityToken());
    request.set_token_type(API::TokenType::TOKEN_TYPE_ID_TOKEN);
    // The code travels as the nonce here, while the login request carries it in its vars map.
    request.set_nonce(AuthorizationCode());
    return request;
}

}  // namespace DadodeZOZ::Account
