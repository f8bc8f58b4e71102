#pragma once
// ITracking: the one entry through which the event catalogue
// (BaseBITracking), purchases, ads and the game logic record analytics
// events. Resolved as SDK::Of<ITracking>; installed by TrackingModule at the
// game-launch step. Main thread.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"

namespace DadodeZOZ::Tracking {

class ITracking : public Core::IAutoResolvable {
public:
    // Routes one event by its flags:
    //   sendGame      the backend's analytics queue (as VIP when isVip too);
    //   firebase      the analytics adapter;
    //   facebook      the social SDK's app events;
    //   appsflyer     the attribution adapter;
    //   vizazizizu    the experiment service's event report;
    //   thinkingdata  no receiver of its own (lets the outside routing run).
    // The outside receivers get the common properties of
    // BITracking::ExtraContextProvider with the business properties written
    // over them; the backend's record holds the business properties only.
    // `businessProperties` may be null.
    virtual void SendEvent(const std::string& eventName, const BiProperties* businessProperties, bool firebase,
                           bool facebook, bool appsflyer, bool vizazizizu, bool thinkingdata, bool isVip,
                           bool sendGame) = 0;
    virtual API::GameEventItem CreateEventEnvelope(const std::string& eventName,
                                                   const BiProperties* businessProperties) = 0;
    // Forwarded to the attribution adapter when one is registered; adFormat
    // is not passed on.
    virtual void TrackAdRevenue(double revenue, const std::string& currency, const std::string& network,
                                const std::string& adUnit, const std::string& placement,
                                const std::string& adFormat) = 0;
};

}  // namespace DadodeZOZ::Tracking
