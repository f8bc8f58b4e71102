/*
 * Refuses every login and builds the login and bind requests around an optional auth code. Logout
 * clears that code, and both request builders send the empty text when none is held.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/GooglePlayGameServiceAccountProvider.h"

namespace DadodeZOZ::Account {

bool GooglePlayGameServiceAccountProvider::HasBind() {
    return RecordHas(&Save::StorageCommon::GooglePlayGamesPlayerId);
}

void GooglePlayGameServiceAccountProvider::Login(LoginCallback callback, CancelCallback) {
    // The refusal reaches the caller before Login returns. The cancel callback is dropped without
    // being called.
    if (callback) callback(false, std::string("PlatformNotSupported"));
}

API::LoginRequest GooglePlayGameServiceAccountProvider::GenerateLoginRequest() {
    API::LoginRequest request;
    request.set_provider(API::Provider::PROVIDER_GOOGLE);
    request.set_identifier(_authCode.value_or(""));
    return request;
}

API::BindRequest GooglePlayGameServiceAccountProvider::GenerateBindRequest() {
    API::BindRequest request;
    request.set_provider(API::Provider::PROVIDER_GOOGLE);
    request.set_credential(_authCode.value_or(""));
    request.set_token_type(API::TokenType::TOKEN_TYPE_CODE);
    return request;
}

}  // namespace DadodeZOZ::Account
