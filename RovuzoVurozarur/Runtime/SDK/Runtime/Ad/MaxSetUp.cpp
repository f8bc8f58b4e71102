/*
 * Starts the ad SDK from the stored configuration and finishes the set-up when the SDK reports
 * back. Init chooses the platform's ad units, has the callbacks subscribed and starts the SDK;
 * OnSdkInitialized then applies the kept privacy choices, creates the banner and triggers the
 * first loads. _isMaxSdkInitialized divides the two phases: before it is set, privacy choices are
 * stored, and afterwards they go straight to the SDK.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxSetUp.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"

namespace DadodeZOZ::Ad {

namespace AdMediation = Vendors::AdMediation;
using RovuzoVurozarur::Log::Error;

MaxSetUp::MaxSetUp(AdMediation::MediationSdk& sdk, std::function<void()> subscribeSdkCallbacks,
                   std::function<void()> loadFirstAds)
    : _sdk(sdk), _subscribeSdkCallbacks(std::move(subscribeSdkCallbacks)), _loadFirstAds(std::move(loadFirstAds)) {}

void MaxSetUp::Init() {
    try {
        auto& registry = Core::Singleton<Core::SDK>::Instance();
        std::shared_ptr<const Core::MaxConfigInfo> config;
        if (registry.CanResolve<Core::IThirdPartyConfigProvider>())
            config = registry.Resolve<Core::IThirdPartyConfigProvider>()->GetConfigInfo<Core::MaxConfigInfo>(
                Core::ThirdParty::MAX);
        if (!config) {
            Error("MaxProvider: MaxConfigInfo not found");
            return;
        }
        // Must be filled before the SDK starts, because SetUpAdUnits reads it from the initialised
        // callback.
        _adUnits = SelectAdUnits(*config, Core::SDKUtil::Device::GetPlatform());

        // Comes before InitializeSdk, so that the initialised callback already has a handler,
        // without which no ad unit would be set up.
        _subscribeSdkCallbacks();
        if (!config->sdkKey.empty()) _sdk.SetSdkKey(config->sdkKey);
        _sdk.InitializeSdk();
    } catch (const std::exception& e) {
        Error(std::string("MaxProvider: Failed to initialize Max SDK: ") + e.what());
        Error(std::string());  // its stack trace: C++ exceptions carry none
    }
}

void MaxSetUp::OnSdkInitialized(const AdMediation::SdkConfiguration&) {
    // Set before the first loads, since an app-open request is held back while the SDK counts as
    // uninitialised.
    _isMaxSdkInitialized = true;
    // Before the first load, so every ad request goes out under the player's choice.
    if (_keptUserConsent) _sdk.SetHasUserConsent(*std::exchange(_keptUserConsent, std::nullopt));
    // Only a choice that was actually made is handed over; with none kept, the SDK's own value
    // stays. The exchange empties the slot, so a choice is applied once.
    if (_keptDoNotSell) _sdk.SetDoNotSell(*std::exchange(_keptDoNotSell, std::nullopt));
    try {
        SetUpAdUnits();
    } catch (const std::exception& e) {
        Error(std::string("MaxProvider: Failed to initialize ad units: ") + e.what());
        Error(std::string());  // its stack trace: C++ exceptions carry none
    }
    // Set even when the unit set-up threw, so anyone waiting for it can go on. It says that
    // initialisation has ended, not that an ad is available.
    _initializedFinish = true;
}

void MaxSetUp::SetUpAdUnits() {
    if (!_adUnits.banner.empty()) {
        _sdk.CreateBanner(_adUnits.banner, AdMediation::BannerPosition::BottomCenter, false);
        _sdk.SetBannerWidth(_adUnits.banner, 320);
        // All channels are zero, alpha included, so the area behind the banner is transparent.
        _sdk.SetBannerBackgroundColor(_adUnits.banner, AdMediation::Color{0, 0, 0, 0});
    }
    // Runs with or without a banner unit, but an exception from the banner calls above skips it.
    _loadFirstAds();
}

void MaxSetUp::SetMuted(bool muted) {
    // Keeps a copy, because IsMuted answers without asking the SDK.
    _isMuted = muted;
    _sdk.SetMuted(muted);
}

void MaxSetUp::SetTestDeviceAdvertisingIdentifiers(const std::string& adid) {
    _sdk.SetTestDeviceAdvertisingIdentifiers({adid});
}

// Before initialisation a later call replaces the kept choice: true followed by false hands over
// only false.
void MaxSetUp::SetUserConsent(bool hasConsent) {
    if (_isMaxSdkInitialized)
        _sdk.SetHasUserConsent(hasConsent);
    else
        _keptUserConsent = hasConsent;
}

void MaxSetUp::SetDoNotSell(bool doNotSell) {
    if (_isMaxSdkInitialized)
        _sdk.SetDoNotSell(doNotSell);
    else
        _keptDoNotSell = doNotSell;
}

// Does not look at a kept choice: after SetUserConsent(true) this still answers false until the
// SDK is initialised.
bool MaxSetUp::HasUserConsent() const { return _isMaxSdkInitialized && _sdk.HasUserConsent(); }

bool MaxSetUp::IsDoNotSell() const { return _isMaxSdkInitialized && _sdk.IsDoNotSell(); }

}  // namespace DadodeZOZ::Ad
