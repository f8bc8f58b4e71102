// MaxProvider: start-up, the ad unit set-up and the settings operations.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxProvider.h"

#include <exception>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdUnits.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"

namespace DadodeZOZ::Ad {

ENGINE_REGISTER_CLASS(MaxProvider, IAdProvider);

namespace AdMediation = Vendors::AdMediation;
using RovuzoVurozarur::Log::Error;

MaxProvider::MaxProvider()
    : MaxProvider(AdMediation::MediationSdk::Shared(), Vendors::SocialLogin::SocialSdk::Shared()) {}

MaxProvider::MaxProvider(AdMediation::MediationSdk& sdk, Vendors::SocialLogin::SocialSdk& appEvents)
    : _sdk(sdk), _appEvents(appEvents) {}

void MaxProvider::Init() {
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
        const AdUnits units = SelectAdUnits(*config, Core::SDKUtil::Device::GetPlatform());
        _bannerAdUnitId = units.banner;
        _appOpenAdUnitId = units.appOpen;
        _interstitialAdUnitId = units.interstitial;
        _rewardedVideoAdUnitId = units.rewarded;

        SubscribeSdkCallbacks();
        if (!config->sdkKey.empty()) _sdk.SetSdkKey(config->sdkKey);
        _sdk.InitializeSdk();
    } catch (const std::exception& e) {
        Error(std::string("MaxProvider: Failed to initialize Max SDK: ") + e.what());
        Error(std::string());  // its stack trace: C++ exceptions carry none
    }
}

void MaxProvider::SubscribeSdkCallbacks() {
    using AdMediation::AdFormat;
    _sdk.SetInitializedCallback(OnMainThread(&MaxProvider::OnSdkInitialized));

    AdMediation::FormatCallbacks banner;
    banner.onLoaded = OnMainThread(&MaxProvider::OnBannerLoaded);
    banner.onLoadFailed = OnMainThread(&MaxProvider::OnBannerLoadFailed);
    banner.onClicked = OnMainThread(&MaxProvider::OnBannerClicked);
    banner.onRevenuePaid = OnMainThread(&MaxProvider::OnBannerRevenuePaid);
    _sdk.SetCallbacks(AdFormat::Banner, std::move(banner));

    AdMediation::FormatCallbacks interstitial;
    interstitial.onLoaded = OnMainThread(&MaxProvider::OnInterstitialLoaded);
    interstitial.onLoadFailed = OnMainThread(&MaxProvider::OnInterstitialLoadFailed);
    interstitial.onDisplayed = OnMainThread(&MaxProvider::OnInterstitialDisplayed);
    interstitial.onDisplayFailed = OnMainThread(&MaxProvider::OnInterstitialDisplayFailed);
    interstitial.onClicked = OnMainThread(&MaxProvider::OnInterstitialClicked);
    interstitial.onHidden = OnMainThread(&MaxProvider::OnInterstitialHidden);
    interstitial.onRevenuePaid = OnMainThread(&MaxProvider::OnInterstitialRevenuePaid);
    _sdk.SetCallbacks(AdFormat::Interstitial, std::move(interstitial));

    AdMediation::FormatCallbacks appOpen;
    appOpen.onLoaded = OnMainThread(&MaxProvider::OnAppOpenLoaded);
    appOpen.onLoadFailed = OnMainThread(&MaxProvider::OnAppOpenLoadFailed);
    appOpen.onDisplayed = OnMainThread(&MaxProvider::OnAppOpenDisplayed);
    appOpen.onDisplayFailed = OnMainThread(&MaxProvider::OnAppOpenDisplayFailed);
    appOpen.onClicked = OnMainThread(&MaxProvider::OnAppOpenClicked);
    appOpen.onHidden = OnMainThread(&MaxProvider::OnAppOpenHidden);
    appOpen.onRevenuePaid = OnMainThread(&MaxProvider::OnAppOpenRevenuePaid);
    _sdk.SetCallbacks(AdFormat::AppOpen, std::move(appOpen));

    AdMediation::FormatCallbacks rewarded;
    rewarded.onLoaded = OnMainThread(&MaxProvider::OnRewardedLoaded);
    rewarded.onLoadFailed = OnMainThread(&MaxProvider::OnRewardedLoadFailed);
    rewarded.onDisplayed = OnMainThread(&MaxProvider::OnRewardedDisplayed);
    rewarded.onDisplayFailed = OnMainThread(&MaxProvider::OnRewardedDisplayFailed);
    rewarded.onClicked = OnMainThread(&MaxProvider::OnRewardedClicked);
    rewarded.onHidden = OnMainThread(&MaxProvider::OnRewardedHidden);
    rewarded.onReceivedReward = OnMainThread(&MaxProvider::OnRewardedReceivedReward);
    rewarded.onRevenuePaid = OnMainThread(&MaxProvider::OnRewardedRevenuePaid);
    _sdk.SetCallbacks(AdFormat::Rewarded, std::move(rewarded));
}

void MaxProvider::OnSdkInitialized(const AdMediation::SdkConfiguration&) {
    _isMaxSdkInitialized = true;
    // Before the first load, so every ad request goes out under the player's choice.
    if (_keptUserConsent) _sdk.SetHasUserConsent(*std::exchange(_keptUserConsent, std::nullopt));
    if (_keptDoNotSell) _sdk.SetDoNotSell(*std::exchange(_keptDoNotSell, std::nullopt));
    try {
        SetUpAdUnits();
    } catch (const std::exception& e) {
        Error(std::string("MaxProvider: Failed to initialize ad units: ") + e.what());
        Error(std::string());  // its stack trace: C++ exceptions carry none
    }
    _initializedFinish = true;
}

void MaxProvider::SetUpAdUnits() {
    if (!_bannerAdUnitId.empty()) {
        _sdk.CreateBanner(_bannerAdUnitId, AdMediation::BannerPosition::BottomCenter, false);
        _sdk.SetBannerWidth(_bannerAdUnitId, 320);
        _sdk.SetBannerBackgroundColor(_bannerAdUnitId, AdMediation::Color{0, 0, 0, 0});
    }
    if (!_interstitialAdUnitId.empty()) LoadInterstitial();
    if (!_rewardedVideoAdUnitId.empty()) LoadRewarded();
    if (!_appOpenAdUnitId.empty() && _appOpenLoadRequested) LoadAppOpenAd();
}

void MaxProvider::SetMuted(bool muted) {
    _isMuted = muted;
    _sdk.SetMuted(muted);
}

void MaxProvider::SetTestDeviceAdvertisingIdentifiers(const std::string& adid) {
    _sdk.SetTestDeviceAdvertisingIdentifiers({adid});
}

bool MaxProvider::SpecialOrder() { return std::exchange(_specialOrder, false); }

void MaxProvider::SetUserConsent(bool hasConsent) {
    if (_isMaxSdkInitialized)
        _sdk.SetHasUserConsent(hasConsent);
    else
        _keptUserConsent = hasConsent;
}

void MaxProvider::SetDoNotSell(bool doNotSell) {
    if (_isMaxSdkInitialized)
        _sdk.SetDoNotSell(doNotSell);
    else
        _keptDoNotSell = doNotSell;
}

bool MaxProvider::HasUserConsent() const { return _isMaxSdkInitialized && _sdk.HasUserConsent(); }

bool MaxProvider::IsDoNotSell() const { return _isMaxSdkInitialized && _sdk.IsDoNotSell(); }

}  // namespace DadodeZOZ::Ad
