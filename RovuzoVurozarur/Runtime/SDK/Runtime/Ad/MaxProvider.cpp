/*
 * Builds the provider's three parts and connects the SDK's callbacks to them. Construction
 * subscribes nothing: _setUp keeps two lambdas, calling the first from Init once the configuration
 * has been read and the second when the SDK is initialised. From then on an SDK callback is queued
 * for the main thread and ends in _setUp, _formats or _reports. Paid revenue goes straight to
 * _reports, while the other ad callbacks go to _formats.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxProvider.h"

#include "Engine/Core/Type.h"

namespace DadodeZOZ::Ad {

ENGINE_REGISTER_CLASS(MaxProvider, IAdProvider);

namespace AdMediation = Vendors::AdMediation;

MaxProvider::MaxProvider()
    : MaxProvider(AdMediation::MediationSdk::Shared(), Vendors::SocialLogin::SocialSdk::Shared()) {}

// The lambdas may name _formats before it is constructed because _setUp only stores them here.
// They capture a raw this, which holds because _setUp is a member and dies with the provider.
// Members are initialised in declaration order, so _formats must stay declared after _reports and
// _setUp, which it is given by reference.
MaxProvider::MaxProvider(AdMediation::MediationSdk& sdk, Vendors::SocialLogin::SocialSdk& appEvents)
    : _sdk(sdk),
      _reports(sdk, appEvents),
      _setUp(
          sdk, [this] { SubscribeSdkCallbacks(); }, [this] { _formats.LoadFirstAds(); }),
      _formats(sdk, _setUp, _reports) {}

// Needs the provider to be owned by a shared_ptr already. OnMainThread takes weak_from_this() as
// each line below runs; without an owner that pointer is empty, and the queued handlers would do
// nothing. A call from the constructor would have that effect.
void MaxProvider::SubscribeSdkCallbacks() {
    using AdMediation::AdFormat;
    _sdk.SetInitializedCallback(OnMainThread(&MaxProvider::_setUp, &MaxSetUp::OnSdkInitialized));

    // The banner connects no displayed, hidden or reward handler, because TryShowBanner takes no
    // callback that would have to be answered.
    AdMediation::FormatCallbacks banner;
    banner.onLoaded = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnBannerLoaded);
    banner.onLoadFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnBannerLoadFailed);
    banner.onClicked = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnBannerClicked);
    banner.onRevenuePaid = OnMainThread(&MaxProvider::_reports, &MaxReports::OnBannerRevenuePaid);
    _sdk.SetCallbacks(AdFormat::Banner, std::move(banner));

    AdMediation::FormatCallbacks interstitial;
    interstitial.onLoaded = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnInterstitialLoaded);
    interstitial.onLoadFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnInterstitialLoadFailed);
    interstitial.onDisplayed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnInterstitialDisplayed);
    interstitial.onDisplayFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnInterstitialDisplayFailed);
    interstitial.onClicked = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnInterstitialClicked);
    interstitial.onHidden = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnInterstitialHidden);
    interstitial.onRevenuePaid = OnMainThread(&MaxProvider::_reports, &MaxReports::OnInterstitialRevenuePaid);
    _sdk.SetCallbacks(AdFormat::Interstitial, std::move(interstitial));

    AdMediation::FormatCallbacks appOpen;
    appOpen.onLoaded = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnAppOpenLoaded);
    appOpen.onLoadFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnAppOpenLoadFailed);
    appOpen.onDisplayed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnAppOpenDisplayed);
    appOpen.onDisplayFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnAppOpenDisplayFailed);
    appOpen.onClicked = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnAppOpenClicked);
    appOpen.onHidden = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnAppOpenHidden);
    appOpen.onRevenuePaid = OnMainThread(&MaxProvider::_reports, &MaxReports::OnAppOpenRevenuePaid);
    _sdk.SetCallbacks(AdFormat::AppOpen, std::move(appOpen));

    AdMediation::FormatCallbacks rewarded;
    rewarded.onLoaded = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedLoaded);
    rewarded.onLoadFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedLoadFailed);
    rewarded.onDisplayed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedDisplayed);
    rewarded.onDisplayFailed = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedDisplayFailed);
    rewarded.onClicked = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedClicked);
    rewarded.onHidden = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedHidden);
    // Goes through the same queue as onHidden, so a reward that the SDK delivers before the close
    // is also handled before it.
    rewarded.onReceivedReward = OnMainThread(&MaxProvider::_formats, &MaxFormats::OnRewardedReceivedReward);
    rewarded.onRevenuePaid = OnMainThread(&MaxProvider::_reports, &MaxReports::OnRewardedRevenuePaid);
    _sdk.SetCallbacks(AdFormat::Rewarded, std::move(rewarded));
}

}  // namespace DadodeZOZ::Ad
