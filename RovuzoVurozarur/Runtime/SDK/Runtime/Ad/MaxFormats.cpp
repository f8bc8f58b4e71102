/*
 * Drives banner, interstitial, rewarded and app-open ads through one mediation SDK. A full-screen
 * ad goes round a loop: a load, a show call that stores the caller's callback, then the SDK's
 * hidden or display-failed callback, which answers the caller and asks for the next ad. Failed
 * loads go through ScheduleRetry, where the formats share one set of timers but each has its own
 * attempt counter and timer id. An empty unit id makes a format's readiness query answer false,
 * which in turn stops its show call.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxFormats.h"

#include <exception>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"

namespace DadodeZOZ::Ad {

using Tracking::BaseBITracking;
using Vendors::AdMediation::BannerPosition;

namespace {

// A callback taken from its slot first, so that it may start the next show.
void Answer(AdShowCallback& slot, AdPlayResult result, const std::string& message) {
    if (AdShowCallback callback = std::exchange(slot, nullptr)) callback(result, message);
}

}  // namespace

MaxFormats::MaxFormats(Vendors::AdMediation::MediationSdk& sdk, const MaxSetUp& setUp, MaxReports& reports)
    : _sdk(sdk), _setUp(setUp), _reports(reports) {}

void MaxFormats::LoadFirstAds() {
    if (!Units().interstitial.empty()) LoadInterstitial();
    if (!Units().rewarded.empty()) LoadRewarded();
    // Makes up for a LoadAppOpenAd call that came before the SDK was initialised and could only
    // leave its request behind.
    if (!Units().appOpen.empty() && _appOpenLoadRequested) LoadAppOpenAd();
}

bool MaxFormats::SpecialOrder() { return std::exchange(_specialOrder, false); }

// --- banner

bool MaxFormats::IsBannerReady() { return !Units().banner.empty() && _isBannerLoaded; }

bool MaxFormats::TryShowBanner() {
    if (!IsBannerReady()) return false;
    // Sent when the banner is asked to show, before any ad info is at hand, so the network name is
    // left out.
    MaxReports::Report([&] { BaseBITracking::TrackAdBannerImpression({std::nullopt, Units().banner}); });
    _sdk.ShowBanner(Units().banner);
    return true;
}

void MaxFormats::HideBanner() {
    if (!Units().banner.empty()) _sdk.HideBanner(Units().banner);
}

float MaxFormats::GetBannerHeight() {
    if (Units().banner.empty()) return 0;
    // A layout query that throws gives height 0, the same answer as having no banner unit, so
    // callers need no handler for it.
    try {
        return _sdk.GetBannerLayout(Units().banner).height;
    } catch (const std::exception&) {
        return 0;
    }
}

void MaxFormats::UpdateBannerPosition() {
    if (!Units().banner.empty()) _sdk.UpdateBannerPosition(Units().banner, BannerPosition::BottomCenter);
}

void MaxFormats::OnBannerLoaded(const std::string&, const AdInfo&) { _isBannerLoaded = true; }

// Banner readiness rests on this flag alone, whereas the full-screen formats ask the SDK. After a
// failed load the banner counts as not ready until another load succeeds.
void MaxFormats::OnBannerLoadFailed(const std::string&, const ErrorInfo&) { _isBannerLoaded = false; }

void MaxFormats::OnBannerClicked(const std::string&, const AdInfo&) {
    _reports.LogAdEvent(AD_Type::Banner, AD_Event_Type::Click);
}

// --- interstitial

bool MaxFormats::IsInterstitialReady() {
    return !Units().interstitial.empty() && _sdk.IsInterstitialReady(Units().interstitial);
}

bool MaxFormats::TryShowInterstitial(AdShowCallback cb) {
    // On false the callback is dropped unheard, so the caller must carry on by itself.
    if (!IsInterstitialReady()) return false;
    MaxReports::Report([&] { BaseBITracking::TrackAdInterShowAttempt({std::nullopt, Units().interstitial}); });
    MaxReports::Report([] { BaseBITracking::TrackDmAdInterShowAttempt(); });
    // This show's own callback, none included: an earlier caller's callback
    // must not hear of this ad.
    _intersititaiCallback = std::move(cb);
    _specialOrder = true;
    // Asked last, so the callback and the flag are already in place when the SDK starts the ad.
    _sdk.ShowInterstitial(Units().interstitial);
    return true;
}

void MaxFormats::LoadInterstitial() {
    // Retries come through here too, so each attempt sends its own request event.
    MaxReports::Report([] { BaseBITracking::TrackAdInterRequest(); });
    _sdk.LoadInterstitial(Units().interstitial);
}

void MaxFormats::OnInterstitialLoaded(const std::string&, const AdInfo& info) {
    CancelRetry(_interstitialRetryAttempt, _interstitialRetryTimerId);
    MaxReports::Report([&] { BaseBITracking::TrackAdInterLoaded({info.networkName}); });
}

void MaxFormats::OnInterstitialLoadFailed(const std::string& adUnitId, const ErrorInfo& error) {
    // The retry uses the configured unit; the id reported by the SDK only goes into the failure
    // event.
    ScheduleRetry(Units().interstitial, _interstitialRetryAttempt, _interstitialRetryTimerId,
                  [](MaxFormats& self) { self.LoadInterstitial(); });
    MaxReports::Report([&] { BaseBITracking::TrackAdInterFail({std::nullopt, adUnitId, error.adLoadFailureInfo}); });
}

void MaxFormats::OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info) {
    MaxReports::Report([&] {
        // Revenue is sent multiplied by 1000: 0.005 goes out as 5.
        BaseBITracking::TrackAdInterImpression({info.networkName, adUnitId, info.revenue * 1000});
    });
    _reports.LogAdEvent(AD_Type::Interstitial, AD_Event_Type::Impression);
}

void MaxFormats::OnInterstitialDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
    Answer(_intersititaiCallback, AdPlayResult::Fail, error.message);
    // A display failure asks for a new ad at once; the back-off starts only if that load fails as
    // well.
    LoadInterstitial();
}

void MaxFormats::OnInterstitialClicked(const std::string& adUnitId, const AdInfo& info) {
    MaxReports::Report([&] { BaseBITracking::TrackAdInterClick({info.networkName, adUnitId}); });
    _reports.LogAdEvent(AD_Type::Interstitial, AD_Event_Type::Click);
}

void MaxFormats::OnInterstitialHidden(const std::string&, const AdInfo&) {
    // Success is told when the ad closes, not when it appears, so the caller goes on after the ad
    // has gone.
    Answer(_intersititaiCallback, AdPlayResult::Success, "");
    LoadInterstitial();
}

// --- rewarded

bool MaxFormats::IsRewardVideoReady() { return !Units().rewarded.empty() && _sdk.IsRewardedAdReady(Units().rewarded); }

bool MaxFormats::TryShowRewardVideo(AdShowCallback cb) {
    // As with the interstitial, false means the callback will not be called.
    if (!IsRewardVideoReady()) return false;
    MaxReports::Report([&] { BaseBITracking::TrackAdRewardShowAttempt({std::nullopt, Units().rewarded}); });
    _rewardedVideoCallback = std::move(cb);  // as for the interstitial
    _specialOrder = true;
    _sdk.ShowRewardedAd(Units().rewarded);
    return true;
}

void MaxFormats::LoadRewarded() {
    MaxReports::Report([] { BaseBITracking::TrackAdRewardRequest(); });
    _sdk.LoadRewardedAd(Units().rewarded);
}

void MaxFormats::OnRewardedLoaded(const std::string&, const AdInfo& info) {
    CancelRetry(_rewardedRetryAttempt, _rewardedRetryTimerId);
    MaxReports::Report([&] { BaseBITracking::TrackAdRewardLoaded({info.networkName}); });
}

void MaxFormats::OnRewardedLoadFailed(const std::string& adUnitId, const ErrorInfo& error) {
    ScheduleRetry(Units().rewarded, _rewardedRetryAttempt, _rewardedRetryTimerId,
                  [](MaxFormats& self) { self.LoadRewarded(); });
    MaxReports::Report([&] { BaseBITracking::TrackAdRewardFail({std::nullopt, adUnitId, error.adLoadFailureInfo}); });
}

void MaxFormats::OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info) {
    MaxReports::Report([&] {
        BaseBITracking::TrackAdRewardImpression({info.networkName, adUnitId, info.revenue * 1000});
    });
    _reports.LogAdEvent(AD_Type::RewardVideo, AD_Event_Type::Impression);
}

void MaxFormats::OnRewardedDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
    Answer(_rewardedVideoCallback, AdPlayResult::Fail, error.message);
    LoadRewarded();
}

void MaxFormats::OnRewardedClicked(const std::string& adUnitId, const AdInfo& info) {
    MaxReports::Report([&] { BaseBITracking::TrackAdRewardClick({info.networkName, adUnitId}); });
    _reports.LogAdEvent(AD_Type::RewardVideo, AD_Event_Type::Click);
}

void MaxFormats::OnRewardedReceivedReward(const std::string&, const Reward&, const AdInfo&) {
    // Counted before the caller is answered, so the count has been taken by the time the callback
    // runs.
    _reports.CountReward();
    Answer(_rewardedVideoCallback, AdPlayResult::Success, "");
}

void MaxFormats::OnRewardedHidden(const std::string&, const AdInfo&) {
    // After a granted reward the slot is already empty and this does nothing; otherwise the caller
    // hears Cancel. This relies on the reward callback arriving before the hidden one.
    Answer(_rewardedVideoCallback, AdPlayResult::Cancel, "");
    LoadRewarded();
}

// --- app-open

bool MaxFormats::LoadAppOpenAd() {
    if (Units().appOpen.empty()) return false;
    _appOpenLoadRequested = true;
    // Repeated calls are harmless: nothing is requested while a load is under way or an ad is
    // ready. The true answer below means only that a unit exists, not that a load has started.
    if (_setUp.IsMaxSdkInitialized() && !_isAppOpenLoading && !_sdk.IsAppOpenAdReady(Units().appOpen)) {
        _isAppOpenLoading = true;
        _sdk.LoadAppOpenAd(Units().appOpen);
    }
    return true;
}

bool MaxFormats::IsAppOpenAdReady() { return !Units().appOpen.empty() && _sdk.IsAppOpenAdReady(Units().appOpen); }

bool MaxFormats::TryShowAppOpenAd(const std::string& placementId, AdShowCallback cb) {
    // A second show during the first would overwrite the stored callback, so it is refused until
    // the ad is hidden or fails to display.
    if (_isAppOpenShowing || !IsAppOpenAdReady()) return false;
    _appOpenCallback = std::move(cb);
    _isAppOpenShowing = true;
    _specialOrder = true;
    _sdk.ShowAppOpenAd(Units().appOpen, placementId);
    return true;
}

void MaxFormats::OnAppOpenLoaded(const std::string&, const AdInfo&) {
    _isAppOpenLoading = false;
    CancelRetry(_appOpenRetryAttempt, _appOpenRetryTimerId);
}

void MaxFormats::OnAppOpenLoadFailed(const std::string&, const ErrorInfo&) {
    // Must be cleared before the retry fires, or LoadAppOpenAd would take the failed load as still
    // running and request nothing.
    _isAppOpenLoading = false;
    ScheduleRetry(Units().appOpen, _appOpenRetryAttempt, _appOpenRetryTimerId,
                  [](MaxFormats& self) { self.LoadAppOpenAd(); });
}

void MaxFormats::OnAppOpenDisplayed(const std::string&, const AdInfo&) {
    _reports.LogAdEvent(AD_Type::AppOpen, AD_Event_Type::Impression);
}

void MaxFormats::OnAppOpenDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
    // Cleared before the answer, so a callback that shows another app-open ad is not refused
    // because of this one.
    _isAppOpenShowing = false;
    Answer(_appOpenCallback, AdPlayResult::Fail, error.message);
    LoadAppOpenAd();
}

void MaxFormats::OnAppOpenClicked(const std::string&, const AdInfo&) {
    _reports.LogAdEvent(AD_Type::AppOpen, AD_Event_Type::Click);
}

void MaxFormats::OnAppOpenHidden(const std::string&, const AdInfo&) {
    // Cleared first for the same reason as after a display failure.
    _isAppOpenShowing = false;
    Answer(_appOpenCallback, AdPlayResult::Success, "");
    LoadAppOpenAd();
}

// --- retries

void MaxFormats::ScheduleRetry(const std::string& adUnitId, int& attempt, int& timerId, LoadStep load) {
    if (adUnitId.empty()) return;
    // Read before the increment: the first failure waits 1 s, the third 4 s, the seventh and later
    // ones 64 s.
    const float delay = AdRetryTimers::BackoffSeconds(attempt);
    ++attempt;
    // Keeps at most one retry pending per format. Ids start at 1, so 0 stands for no timer.
    if (timerId > 0) _retryTimers.Remove(timerId);
    // The counters are fields of these formats, which own the timers: the
    // timer never outlives them.
    timerId = _retryTimers.Add(delay, [this, &timerId, load] {
        // Reset before the load, since doing it afterwards could wipe the id of a retry scheduled
        // in the meantime.
        timerId = 0;
        load(*this);
    });
}

void MaxFormats::CancelRetry(int& attempt, int& timerId) {
    // The next failure starts again at 1 s, and a retry still waiting is dropped because the ad it
    // was meant to fetch has arrived.
    attempt = 0;
    if (timerId > 0) _retryTimers.Remove(timerId);
    timerId = 0;
}

}  // namespace DadodeZOZ::Ad
