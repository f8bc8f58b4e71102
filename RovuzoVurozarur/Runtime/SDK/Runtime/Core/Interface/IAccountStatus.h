#pragma once
// IAccountStatus: the player's session as the backend transport reads it
// (the login state, and the access token it sends with authorized requests);
// the game logic may read it too. Served by the account once its module's
// launch step ran; until then nothing is registered under it. It sits with
// the SDK's core interfaces so that the transport reads it without knowing
// the account, which builds on the transport.
//
// Main thread.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/LoginStatus.h"

namespace DadodeZOZ::Core {

class IAccountStatus : public IAutoResolvable {
public:
    // The current access token; empty when there is none.
    virtual std::string Token() const = 0;
    virtual Core::LoginStatus LoginStatus() const = 0;
    // LoginStatus() is LOGIN.
    virtual bool HasLogin() const = 0;
};

}  // namespace DadodeZOZ::Core
