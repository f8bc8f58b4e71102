#pragma once
// FacebookAPI: the tracking side of the social SDK (app events and
// purchases). A purchase is logged only with a positive amount, a currency
// and not as a test; values without a counterpart in the SDK (none) are left
// out of the parameters. Stateless; main thread.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IFacebookAPI.h"
#include "Vendors/SocialLogin/SocialSdk.h"

namespace DadodeZOZ::Tracking {

class FacebookAPI : public IFacebookAPI {
public:
    explicit FacebookAPI(Vendors::SocialLogin::SocialSdk& sdk) : _sdk(sdk) {}

    // The SDK is initialised by the social login.
    void Initialize() override {}
    void TrackEvent(const std::string& eventName, const TrackingParams& param) override;
    void TrackPurchase(const std::string& info) override;

private:
    Vendors::SocialLogin::SocialSdk& _sdk;
};

}  // namespace DadodeZOZ::Tracking
