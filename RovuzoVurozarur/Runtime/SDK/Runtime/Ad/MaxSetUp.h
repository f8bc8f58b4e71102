#pragma once
// MaxSetUp: the ad provider's start of the mediation SDK and the settings
// it keeps. Init reads the MAX record of the outside-service configuration,
// picks the ad units of the current store platform, has the provider
// subscribe to the SDK's callbacks and starts the SDK. Once the SDK reports
// itself initialised, it hands it the consent and do-not-sell kept until
// then, creates the banner (shown only by the formats' TryShowBanner), has
// the formats load their first ads, and only then reports itself finished,
// also when that set-up failed.
//
// A missing MAX record leaves every unit empty, which switches every
// format off; failures of the SDK during start-up or set-up are logged.
//
// Main thread: OnSdkInitialized reaches it through the provider's
// main-thread queue.
#include <functional>
#include <optional>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdUnits.h"
#include "Vendors/AdMediation/MediationSdk.h"

namespace DadodeZOZ::Ad {

class MaxSetUp {
public:
    // `subscribeSdkCallbacks` runs in Init, once the configuration is read
    // and before the SDK starts; `loadFirstAds` runs once the SDK is
    // initialised and the banner created. The SDK must outlive the set-up.
    MaxSetUp(Vendors::AdMediation::MediationSdk& sdk, std::function<void()> subscribeSdkCallbacks,
             std::function<void()> loadFirstAds);

    // Logs and stops when the MAX record is missing.
    void Init();
    // The SDK's initialised callback, on the main thread.
    void OnSdkInitialized(const Vendors::AdMediation::SdkConfiguration& configuration);

    // The units of the current store platform; an empty one switches its
    // format off.
    const AdUnits& Units() const { return _adUnits; }

    bool InitializedFinish() const { return _initializedFinish; }
    void SetInitializedFinish(bool value) { _initializedFinish = value; }
    void SetMuted(bool muted);
    bool IsMuted() const { return _isMuted; }
    void SetTestDeviceAdvertisingIdentifiers(const std::string& adid);

    // Kept until the SDK is initialised, then handed to it.
    void SetUserConsent(bool hasConsent);
    void SetDoNotSell(bool doNotSell);
    // The SDK's values once it is initialised; false before.
    bool HasUserConsent() const;
    bool IsDoNotSell() const;
    bool IsMaxSdkInitialized() const { return _isMaxSdkInitialized; }

private:
    void SetUpAdUnits();

    bool _isMaxSdkInitialized = false;
    bool _isMuted = false;
    AdUnits _adUnits;
    bool _initializedFinish = false;
    std::optional<bool> _keptUserConsent, _keptDoNotSell;

    Vendors::AdMediation::MediationSdk& _sdk;
    std::function<void()> _subscribeSdkCallbacks;
    std::function<void()> _loadFirstAds;
};

}  // namespace DadodeZOZ::Ad
