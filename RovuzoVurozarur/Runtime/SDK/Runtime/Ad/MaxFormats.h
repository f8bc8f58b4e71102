#pragma once
// MaxFormats: the ad provider's four formats over the mediation SDK: their
// readiness queries and show calls, their loads and retries, and the SDK's
// callbacks of each format but revenue (which MaxReports takes). Each step
// sends its analytics event as it goes, through MaxReports::Report.
//
// Loads: the first interstitial and rewarded ads are loaded once the set-up
// has the SDK initialised, and the first app-open ad then when one was
// asked for; an interstitial and a rewarded ad are loaded again after each
// one is hidden or fails to display, an app-open ad after each one is hidden
// or fails to display and whenever the game asks. A failed load of any
// full-screen format is tried again after a back-off of 1, 2, 4 ... 64 s of
// unscaled time (AdRetryTimers), back to 1 s after a successful load, so no
// format is left without an ad for the rest of the process.
//
// Show callbacks: each show call keeps its own callback (none when none is
// given); the callback hears Success once the ad is hidden (the rewarded ad:
// once its reward is granted, Cancel when hidden without one), or Fail with
// the SDK's message when the ad fails to display.
//
// Main thread: the SDK's callbacks reach it through the provider's
// main-thread queue.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdRetryTimers.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxReports.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxSetUp.h"
#include "Vendors/AdMediation/MediationSdk.h"

namespace DadodeZOZ::Ad {

class MaxFormats {
public:
    using AdInfo = Vendors::AdMediation::AdInfo;
    using ErrorInfo = Vendors::AdMediation::ErrorInfo;
    using Reward = Vendors::AdMediation::Reward;

    // The units and the SDK's state come from `setUp`; all three must
    // outlive the formats.
    MaxFormats(Vendors::AdMediation::MediationSdk& sdk, const MaxSetUp& setUp, MaxReports& reports);

    // The loads of the ad unit set-up: the interstitial, the rewarded ad,
    // and the app-open ad when one was asked for.
    void LoadFirstAds();

    bool IsRewardVideoReady();
    bool TryShowRewardVideo(AdShowCallback cb);
    bool IsInterstitialReady();
    bool TryShowInterstitial(AdShowCallback cb);
    // False without an app-open unit; before the SDK is initialised it only
    // records the request.
    bool LoadAppOpenAd();
    bool IsAppOpenAdReady();
    bool TryShowAppOpenAd(const std::string& placementId, AdShowCallback cb);
    bool IsBannerReady();
    bool TryShowBanner();
    void HideBanner();
    float GetBannerHeight();
    void UpdateBannerPosition();

    // Answers the flag set by the last successful show call and clears it.
    bool SpecialOrder();
    void SetSpecialOrder(bool value) { _specialOrder = value; }

    // The SDK's callbacks, on the main thread.
    void OnBannerLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnBannerLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnBannerClicked(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
    void OnInterstitialClicked(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
    void OnRewardedClicked(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedHidden(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedReceivedReward(const std::string& adUnitId, const Reward& reward, const AdInfo& info);
    void OnAppOpenLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenLoadFailed(const std::string& adUnitId, const ErrorInfo& error);
    void OnAppOpenDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenDisplayFailed(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info);
    void OnAppOpenClicked(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenHidden(const std::string& adUnitId, const AdInfo& info);

private:
    const AdUnits& Units() const { return _setUp.Units(); }
    void LoadInterstitial();
    void LoadRewarded();
    using LoadStep = void (*)(MaxFormats&);
    void ScheduleRetry(const std::string& adUnitId, int& attempt, int& timerId, LoadStep load);
    void CancelRetry(int& attempt, int& timerId);

    AdShowCallback _intersititaiCallback;
    AdShowCallback _appOpenCallback;
    AdShowCallback _rewardedVideoCallback;
    bool _specialOrder = false;
    bool _isBannerLoaded = false;
    bool _isAppOpenShowing = false, _isAppOpenLoading = false, _appOpenLoadRequested = false;
    int _appOpenRetryAttempt = 0, _appOpenRetryTimerId = 0;
    int _interstitialRetryAttempt = 0, _interstitialRetryTimerId = 0;
    int _rewardedRetryAttempt = 0, _rewardedRetryTimerId = 0;

    Vendors::AdMediation::MediationSdk& _sdk;
    const MaxSetUp& _setUp;
    MaxReports& _reports;
    // Last, so that no pending retry outlives the counters it writes.
    AdRetryTimers _retryTimers;
};

}  // namespace DadodeZOZ::Ad
