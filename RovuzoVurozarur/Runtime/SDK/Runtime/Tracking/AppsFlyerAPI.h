#pragma once
// AppsFlyerAPI: the adapter to the attribution SDK. It starts the SDK with
// the outside-service credentials, takes the install's conversion data,
// stores the attribution in the marketing sub-record of the player record
// (a non-organic install is never downgraded), reports it, lets the game
// logic wait for it, and forwards in-app events, ad revenue and the customer
// user id.
//
// Threading: the SDK calls the receiver on its own worker thread; the
// callbacks hand their work to the main thread through the main-thread queue,
// and every state change of the adapter happens there. The operations of the
// interface belong to the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IAppsFlyerAPI.h"
#include "Vendors/Attribution/AttributionSdk.h"

namespace DadodeZOZ::Tracking {

class AppsFlyerAPI;

// The SDK's conversion-data receiver, on the persistent object
// "AppsFlyerCallbackObject". The SDK calls it on its own thread.
class AppsFlyerCallbackObject : public Engine::Behaviour, public Vendors::Attribution::ConversionListener {
public:
    static constexpr const char* ObjectName = "AppsFlyerCallbackObject";

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
    // Released from the SDK first: its answers may still be on their way.
    ~AppsFlyerCallbackObject() override;

    // Set once, before the SDK starts.
    std::weak_ptr<AppsFlyerAPI> api;
    Vendors::Attribution::AttributionSdk* sdk = nullptr;
};

class AppsFlyerAPI : public IAppsFlyerAPI, public std::enable_shared_from_this<AppsFlyerAPI> {
public:
    static constexpr const char* MediationNetwork = "MAX";

    AppsFlyerAPI(Core::AppsFlyerConfigInfo configInfo, Vendors::Attribution::AttributionSdk& sdk);
    // Releases the receiver from the SDK: `sdk` must outlive the adapter,
    // not the receiver's scene object.
    ~AppsFlyerAPI() override;

    // Records the analytics event "attribution" once the stored attribution
    // was applied; the tracking module connects its event here.
    void SetAttributionRecorder(std::function<void()> recorder) { _recordAttribution = std::move(recorder); }

    AppsFlyerAttributionState AttributionState() const override;
    bool AttributionCallbackCompleted() const override { return _attributionCallbackCompleted; }
    const std::string& LastAttributionError() const override { return _lastAttributionError; }
    void Initialize() override;
    Engine::Task<AppsFlyerAttributionState> WaitForAttributionAsync(
        std::chrono::duration<double> timeout, Engine::CancellationToken cancellationToken) override;
    void TrackEvent(const std::string& eventName, const std::string& info) override;
    void TrackEvent(const std::string& eventName, const TrackingParams& parameters) override;
    void SetCustomerUserId(const std::string& userId) override;
    void TrackAdRevenue(double revenue, const std::string& currency, const std::string& network,
                        const std::string& adUnit, const std::string& placement) override;
    std::string GetAppsFlyerId() override;

    // The receivers; any thread.
    void OnConversionDataSuccess(const std::string& conversionData);
    void OnConversionDataFail(const std::string& error);

    // Main thread.
    void ApplyConversionData(const Vendors::Attribution::ConversionMap& data);

    // Trimmed, ignoring case: "Organic", "Non-organic"; anything else Unknown.
    static AppsFlyerAttributionState ParseAttributionState(const std::optional<std::string>& afStatus);
    // One line of at most 160 characters (then "...").
    static std::string SummarizeError(const std::string& error);

private:
    void CompleteAttributionFailure(const std::string& error);

    Core::AppsFlyerConfigInfo _configInfo;
    Vendors::Attribution::AttributionSdk& _sdk;
    Engine::Handle<AppsFlyerCallbackObject> _callbackObject;
    bool _attributionCallbackCompleted = false;
    std::string _lastAttributionError;
    std::function<void()> _recordAttribution;
};

}  // namespace DadodeZOZ::Tracking
