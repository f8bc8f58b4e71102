#pragma once
// TrackingImpl: the analytics service behind ITracking. It owns the
// analytics engine (BITracking) and routes every event by its flags:
//
//   sendGame      the envelope joins the backend's queue (VIP when isVip);
//                 isVip has no other effect;
//   firebase, facebook, appsflyer
//                 the adapters registered for them (IFirebaseAPI,
//                 IFacebookAPI, IAppsFlyerAPI), in that order; one that is not
//                 registered is skipped;
//   vizazizizu    the experiment service's event report, with the player's
//                 record and the primary value (the first business property
//                 as a number; 0 without one or when it does not convert);
//   thinkingdata  no receiver: it only lets the outside routing run.
//
// Outside receivers and the experiment service get the common properties
// (BITracking::ExtraContextProvider) with the business properties written
// over them; the backend's envelope holds the business properties alone.
// Backend-only properties (BackendOnlyProperties.h: the store receipt and the
// order id of a purchase) never leave through the outside routing.
//
// Initialize also turns SDK events into tracking work: thrown exceptions
// become error events, ad revenue goes to the attribution adapter, and
// game-built analytics records join the queue.
//
// Threading: main thread only.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventListenerHolder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/ITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingValue.h"
#include "VizaZizizu/DMRecords.h"

namespace DadodeZOZ::Tracking {

class TrackingImpl : public Core::EventListenerHolder, public ITracking {
public:
    TrackingImpl();
    ~TrackingImpl() override;

    // Creates and starts the analytics engine, subscribes the SDK events and
    // registers the engine's per-frame step.
    void Initialize();

    void SendEvent(const std::string& eventName, const BiProperties* businessProperties, bool firebase, bool facebook,
                   bool appsflyer, bool vizazizizu, bool thinkingdata, bool isVip, bool sendGame) override;
    API::GameEventItem CreateEventEnvelope(const std::string& eventName,
                                           const BiProperties* businessProperties) override;
    void TrackAdRevenue(double revenue, const std::string& currency, const std::string& network,
                        const std::string& adUnit, const std::string& placement, const std::string& adFormat) override;

    // The analytics engine; exists from Initialize on.
    BITracking& Engine() { return *_biTracking; }

    // Every entry of `common`, then every entry of `business` over it; the
    // backend-only properties are left out. Keys in order.
    static BiProperties MergeForThirdParty(const BiProperties& common, const BiProperties* business);
    static TrackingParams ToTrackingParams(const BiProperties& properties);
    // The first business property as a double (numbers as they are, numeric
    // text parsed whole, booleans 1 or 0, null 0); 0 without properties.
    // A value that does not convert writes the warning line and gives 0.
    static double PrimaryValue(const std::string& eventName, const BiProperties* businessProperties);
    // The experiment service's record of the player, with `props` as its
    // extra context.
    VizaZizizu::DMUserContext BuildDMUserContext(const BiProperties& props);

protected:
    void SubscribeEvents() override;

private:
    std::unique_ptr<BITracking> _biTracking;
    // Lets the per-frame listener outlive this service harmlessly.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace DadodeZOZ::Tracking
