/*
 * Stands in the provider list without a working sign-in. HasBind still reads the common record, so
 * it can be true while CanBind is false.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AppleGameCenterAccountProvider.h"

namespace DadodeZOZ::Account {

bool AppleGameCenterAccountProvider::HasBind() { return RecordHas(&Save::StorageCommon::AppleGameCenterPlayerId); }

void AppleGameCenterAccountProvider::Login(LoginCallback callback, CancelCallback) {
    // Answers before Login returns, and the cancel callback is not used.
    if (callback) callback(false, std::string("PlatformNotSupported"));
}

void AppleGameCenterAccountProvider::Logout() {
    _playerId.clear();
    _publicKeyUrl.clear();
    // Reset leaves the signature and salt absent, which differs from present but empty.
    _signature.reset();
    _salt.reset();
    _timestamp = 0;
}

API::LoginRequest AppleGameCenterAccountProvider::GenerateLoginRequest() {
    API::LoginRequest request;
    request.set_provider(API::Provider::PROVIDER_APPLE);
    return request;
}

API::BindRequest AppleGameCenterAccountProvider::GenerateBindRequest() {
    API::BindRequest request;
    request.set_provider(API::Provider::PROVIDER_APPLE);
    return request;
}

}  // namespace DadodeZOZ::Account
