#pragma once
// MaxProvider: the one ad provider, over the ad mediation SDK. It reads the
// MAX record of the outside-service configuration, starts the SDK and, once
// the SDK reports itself initialised, sets up the units of the current store
// platform: the banner is created (shown only by TryShowBanner), an
// interstitial and a rewarded ad are loaded, and an app-open ad when one was
// asked for. It then reports every step of an ad's life to analytics
// (BaseBITracking), as app events to the social SDK, and raises the
// impression revenue (EventAdRevenue) and the daily reward stages
// (EventThirdPartyTracking) through the main-thread queue.
//
// Loads: an interstitial and a rewarded ad are loaded again after each one
// is hidden or fails to display, and an app-open ad after each one is
// hidden or fails to display and whenever the game asks. A failed load of
// any full-screen format is tried again after a back-off of 1, 2, 4 ... 64 s
// of unscaled time (AdRetryTimers), back to 1 s after a successful load, so
// no format is left without an ad for the rest of the process.
//
// Show callbacks: each show call keeps its own callback (none when none is
// given); the callback hears Success once the ad is hidden (the rewarded ad:
// once its reward is granted, Cancel when hidden without one), or Fail with
// the SDK's message when the ad fails to display.
//
// Consent and do-not-sell set before the SDK is initialised are kept and
// handed to it when it reports itself initialised, before any ad is loaded.
//
// Threading: every operation is called on the main thread. The SDK's
// callbacks arrive on its own thread; each handler hands its whole work (the
// provider's fields, the player record, the reports) to the main-thread
// queue, so they run on the main thread in the order the callbacks arrived.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdRetryTimers.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/Interface/IAdProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "Vendors/AdMediation/MediationSdk.h"
#include "Vendors/SocialLogin/SocialSdk.h"

namespace DadodeZOZ::Ad {

class MaxProvider : public IAdProvider, public std::enable_shared_from_this<MaxProvider> {
public:
    // The process's SDKs (MediationSdk::Shared, SocialSdk::Shared) unless
    // given; they must outlive the provider.
    MaxProvider();
    MaxProvider(Vendors::AdMediation::MediationSdk& sdk, Vendors::SocialLogin::SocialSdk& appEvents);

    bool InitializedFinish() const override { return _initializedFinish; }
    void SetInitializedFinish(bool value) override { _initializedFinish = value; }
    // Logs and stops when the MAX record is missing: no format works then.
    void Init() override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return _isMuted; }
    void SetTestDeviceAdvertisingIdentifiers(const std::string& adid) override;
    void OnAdRevenue(double revenue, const std::string& currency, const std::string& countryCode,
                     const std::string& networkName, const std::string& adUnitIdentifier, const std::string& placement,
                     const std::string& adFormat) override;
    void LogAdEvent(AD_Type adType, AD_Event_Type eventType) override;

    bool IsRewardVideoReady() override;
    bool ShouldShowRewardVideo(const std::string& placementId, bool withBI) override;
    bool TryShowRewardVideo(const std::string& placementId, AdShowCallback cb) override;
    bool IsInterstitialReady() override;
    bool ShouldShowInterstitial(const std::string& placementId, bool withBI) override;
    bool TryShowInterstitial(const std::string& placementId, AdShowCallback cb) override;
    bool LoadAppOpenAd() override;
    bool IsAppOpenAdReady() override;
    bool TryShowAppOpenAd(const std::string& placementId, AdShowCallback cb) override;
    bool IsBannerReady() override;
    bool ShouldShowBanner(const std::string& placementId, bool withBI) override;
    bool TryShowBanner(const std::string& placementId) override;
    void HideBanner() override;
    float GetBannerHeight() override;
    void UpdateBannerPosition(float x, float y) override;

    // Answers the flag set by the last successful show call and clears it.
    bool SpecialOrder();
    void SetSpecialOrder(bool value) { _specialOrder = value; }

    // Kept until the SDK is initialised, then handed to it.
    void SetUserConsent(bool hasConsent);
    void SetDoNotSell(bool doNotSell);
    // The SDK's values once it is initialised; false before.
    bool HasUserConsent() const;
    bool IsDoNotSell() const;
    bool IsMaxSdkInitialized() const { return _isMaxSdkInitialized; }

    // The report of a reached reward stage: its app event and
    // EventThirdPartyTracking.
    void OnAddRewardWatchCountEvent(const std::string& evt);

private:
    using AdInfo = Vendors::AdMediation::AdInfo;
    using ErrorInfo = Vendors::AdMediation::ErrorInfo;
    using Reward = Vendors::AdMediation::Reward;

    // The SDK callback that queues `handler` with copies of its arguments
    // to the main thread, for as long as the provider lives.
    template <class... Args>
    auto OnMainThread(void (MaxProvider::*handler)(Args...)) {
        return [weak = weak_from_this(), handler](const std::decay_t<Args>&... args) {
            Core::SDKUtil::MainThreadTask::Enqueue(
                [weak, handler, args...] {
                    if (const auto self = weak.lock()) ((*self).*handler)(args...);
                },
                true);
        };
    }
    void SubscribeSdkCallbacks();

    // Set-up (MaxProvider.cpp).
    void OnSdkInitialized(const Vendors::AdMediation::SdkConfiguration& configuration);
    void SetUpAdUnits();

    // Loads and their retries (MaxProviderFormats.cpp).
    void LoadInterstitial();
    void LoadRewarded();
    using LoadStep = void (*)(MaxProvider&);
    void ScheduleRetry(const std::string& adUnitId, int& attempt, int& timerId, LoadStep load);
    void CancelRetry(int& attempt, int& timerId);

    // The SDK's callbacks, on the main thread (MaxProviderFormats.cpp).
    void OnBannerLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnBannerLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnBannerClicked(const std::string& adUnitId, const AdInfo& info);
    void OnBannerRevenuePaid(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
    void OnInterstitialClicked(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialRevenuePaid(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
    void OnRewardedClicked(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedReceivedReward(const std::string& adUnitId, const Reward& reward, const AdInfo& info);
    void OnRewardedRevenuePaid(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnAppOpenDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
    void OnAppOpenClicked(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenHidden(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenRevenuePaid(const std::string& adUnitId, const AdInfo& info);

    // Reports (MaxProviderReports.cpp). A report that fails (no tracking
    // service yet) is logged and never keeps a handler from its other work.
    static void Report(const std::function<void()>& report);
    void CountReward();
    void ReportRevenue(const std::string& adUnitId, const AdInfo& info, const char* adFormat);
    std::string CountryCode() const;

    AdShowCallback _intersititaiCallback;
    AdShowCallback _appOpenCallback;
    AdShowCallback _rewardedVideoCallback;
    bool _specialOrder = false;
    bool _isMaxSdkInitialized = false;
    bool _isMuted = false;
    std::string _bannerAdUnitId, _appOpenAdUnitId, _interstitialAdUnitId, _rewardedVideoAdUnitId;
    bool _initializedFinish = false;
    bool _isBannerLoaded = false;
    bool _isAppOpenShowing = false, _isAppOpenLoading = false, _appOpenLoadRequested = false;
    int _appOpenRetryAttempt = 0, _appOpenRetryTimerId = 0;
    int _interstitialRetryAttempt = 0, _interstitialRetryTimerId = 0;
    int _rewardedRetryAttempt = 0, _rewardedRetryTimerId = 0;
    std::optional<bool> _keptUserConsent, _keptDoNotSell;

    Vendors::AdMediation::MediationSdk& _sdk;
    Vendors::SocialLogin::SocialSdk& _appEvents;
    AdRetryTimers _retryTimers;
};

}  // namespace DadodeZOZ::Ad
