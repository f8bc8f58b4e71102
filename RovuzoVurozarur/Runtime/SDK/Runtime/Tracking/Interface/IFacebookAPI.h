#pragma once
// IFacebookAPI: app events and purchases of the social SDK. The SDK is
// initialised by the account's social login; until then nothing is sent.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingValue.h"

namespace DadodeZOZ::Tracking {

class IFacebookAPI : public Core::IAutoResolvable {
public:
    virtual void Initialize() = 0;
    virtual void TrackEvent(const std::string& eventName, const TrackingParams& param) = 0;
    // `info` is a JSON object text with "price", "currency", "isTest",
    // "transactionId" and "productId".
    virtual void TrackPurchase(const std::string& info) = 0;
};

}  // namespace DadodeZOZ::Tracking
