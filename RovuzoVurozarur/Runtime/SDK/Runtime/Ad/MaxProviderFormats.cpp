// MaxProvider: the four formats' queries and show calls, their loads and
// retries, and the SDK's callbacks (which run here on the main thread).
#include <exception>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"

namespace DadodeZOZ::Ad {

using Tracking::BaseBITracking;
using Vendors::AdMediation::BannerPosition;

namespace {

// A callback taken from its slot first, so that it may start the next show.
void Answer(AdShowCallback& slot, AdPlayResult result, const std::string& message) {
    // The exchange also makes the answer single: the first call empties the slot and a second one
    // for the same show finds nothing to run. A show started without a callback passes through
    // here silently.
    if (AdShowCallback callback = std::exchange(slot, nullptr)) callback(result, message);
}

}  // namespace

// --- banner

bool MaxProvider::IsBannerReady() { return !_bannerAdUnitId.empty() && _isBannerLoaded; }

bool MaxProvider::ShouldShowBanner(const std::string&, bool) { return IsBannerReady(); }

// Returns false without reporting or showing anything until a load has succeeded. The attempt is
// reported as an impression here, with no network name, since no AdInfo is at hand at this point.
bool MaxProvider::TryShowBanner(const std::string&) {
    if (!IsBannerReady()) return false;
    Report([&] { BaseBITracking::TrackAdBannerImpression({std::nullopt, _bannerAdUnitId}); });
    _sdk.ShowBanner(_bannerAdUnitId);
    return true;
}

// Leaves _isBannerLoaded as it is, so a hidden banner still counts as ready and TryShowBanner can
// bring it back without a new load.
void MaxProvider::HideBanner() {
    if (!_bannerAdUnitId.empty()) _sdk.HideBanner(_bannerAdUnitId);
}

// Answers 0 both without a banner unit and when the SDK throws on the layout query, so a caller
// can use the result for its own layout without handling errors.
float MaxProvider::GetBannerHeight() {
    if (_bannerAdUnitId.empty()) return 0;
    try {
        return _sdk.GetBannerLayout(_bannerAdUnitId).height;
    } catch (const std::exception&) {
        return 0;
    }
}

void MaxProvider::UpdateBannerPosition(float, float) {
    if (!_bannerAdUnitId.empty()) _sdk.UpdateBannerPosition(_bannerAdUnitId, BannerPosition::BottomCenter);
}

// This flag is the only record of banner readiness. Unlike the other formats, the SDK is not
// asked.
void MaxProvider::OnBannerLoaded(const std::string&, const AdInfo&) { _isBannerLoaded = true; }

// A failed load withdraws readiness even after an earlier success, until the next OnBannerLoaded.
// No retry is scheduled from here, unlike for the other three formats.
void MaxProvider::OnBannerLoadFailed(const std::string&, const ErrorInfo&) { _isBannerLoaded = false; }

// LogAdEvent has no name for the banner type and returns early, so this click sends no app event.
void MaxProvider::OnBannerClicked(const std::string&, const AdInfo&) {
    LogAdEvent(AD_Type::Banner, AD_Event_Type::Click);
}

// --- interstitial

bool MaxProvider::IsInterstitialReady() {
    // Readiness is asked of the SDK at each call, not kept in a field, so there is no flag here to
    // keep in step with loads and shows.
    return !_interstitialAdUnitId.empty() && _sdk.IsInterstitialReady(_interstitialAdUnitId);
}

bool MaxProvider::ShouldShowInterstitial(const std::string&, bool) { return IsInterstitialReady(); }

// On false the callback is dropped unanswered, so the caller must act on the return value. On true
// the answer comes later, from the hidden or display-failed handler.
bool MaxProvider::TryShowInterstitial(const std::string&, AdShowCallback cb) {
    if (!IsInterstitialReady()) return false;
    Report([&] { BaseBITracking::TrackAdInterShowAttempt({std::nullopt, _interstitialAdUnitId}); });
    Report([] { BaseBITracking::TrackDmAdInterShowAttempt(); });
    // This show's own callback, none included: an earlier caller's callback
    // must not hear of this ad.
    _intersititaiCallback = std::move(cb);
    // Set, like the callback, before the SDK is told to show, so both are in place by the time any
    // event of this show is handled.
    _specialOrder = true;
    _sdk.ShowInterstitial(_interstitialAdUnitId);
    return true;
}

// Does not check for an empty unit id. The callers in view come from a show that needed an id, or
// through ScheduleRetry, which refuses an empty one; a new caller must check for itself. Each
// retry reports a request of its own.
void MaxProvider::LoadInterstitial() {
    Report([] { BaseBITracking::TrackAdInterRequest(); });
    _sdk.LoadInterstitial(_interstitialAdUnitId);
}

// A success ends the retry run: the attempt count returns to 0 and a pending timer is removed,
// which would otherwise request another ad on top of the loaded one.
void MaxProvider::OnInterstitialLoaded(const std::string&, const AdInfo& info) {
    CancelRetry(_interstitialRetryAttempt, _interstitialRetryTimerId);
    Report([&] { BaseBITracking::TrackAdInterLoaded({info.networkName}); });
}

void MaxProvider::OnInterstitialLoadFailed(const std::string& adUnitId, const ErrorInfo& error) {
    ScheduleRetry(_interstitialAdUnitId, _interstitialRetryAttempt, _interstitialRetryTimerId,
                  [](MaxProvider& self) { self.LoadInterstitial(); });
    Report([&] { BaseBITracking::TrackAdInterFail({std::nullopt, adUnitId, error.adLoadFailureInfo}); });
}

void MaxProvider::OnInterstitialDisplayed(const std::string& adUnitId, const AdInfo& info) {
    // Revenue is for one impression, and the factor turns it into a rate per thousand: 0.0025 is
    // reported as 2.5. The revenue-paid handlers report the plain amount instead.
    Report([&] { BaseBITracking::TrackAdInterImpression({info.networkName, adUnitId, info.revenue * 1000}); });
    LogAdEvent(AD_Type::Interstitial, AD_Event_Type::Impression);
}

// A display failure answers the waiting caller with the SDK's message, then loads a replacement at
// once. The backoff applies only to failed loads.
void MaxProvider::OnInterstitialDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
    Answer(_intersititaiCallback, AdPlayResult::Fail, error.message);
    LoadInterstitial();
}

void MaxProvider::OnInterstitialClicked(const std::string& adUnitId, const AdInfo& info) {
    Report([&] { BaseBITracking::TrackAdInterClick({info.networkName, adUnitId}); });
    LogAdEvent(AD_Type::Interstitial, AD_Event_Type::Click);
}

// Closing the ad counts as success for an interstitial, since there is no reward to wait for. The
// next one is loaded only now, after the caller has been answered.
void MaxProvider::OnInterstitialHidden(const std::string&, const AdInfo&) {
    Answer(_intersititaiCallback, AdPlayResult::Success, "");
    LoadInterstitial();
}

// --- rewarded

bool MaxProvider::IsRewardVideoReady() {
    return !_rewardedVideoAdUnitId.empty() && _sdk.IsRewardedAdReady(_rewardedVideoAdUnitId);
}

bool MaxProvider::ShouldShowRewardVideo(const std::string&, bool) { return IsRewardVideoReady(); }

// A true result only means that the show was started. The caller hears Success on a reward, Cancel
// on a close without one, or Fail when the ad could not be displayed.
bool MaxProvider::TryShowRewardVideo(const std::string&, AdShowCallback cb) {
    if (!IsRewardVideoReady()) return false;
    Report([&] { BaseBITracking::TrackAdRewardShowAttempt({std::nullopt, _rewardedVideoAdUnitId}); });
    _rewardedVideoCallback = std::move(cb);  // as for the interstitial
    _specialOrder = true;
    _sdk.ShowRewardedAd(_rewardedVideoAdUnitId);
    return true;
}

void MaxProvider::LoadRewarded() {
    Report([] { BaseBITracking::TrackAdRewardRequest(); });
    _sdk.LoadRewardedAd(_rewardedVideoAdUnitId);
}

void MaxProvider::OnRewardedLoaded(const std::string&, const AdInfo& info) {
    CancelRetry(_rewardedRetryAttempt, _rewardedRetryTimerId);
    Report([&] { BaseBITracking::TrackAdRewardLoaded({info.networkName}); });
}

// The retry is scheduled before the failure is reported, and it depends on the stored unit id,
// while the report uses the id the SDK passed in.
void MaxProvider::OnRewardedLoadFailed(const std::string& adUnitId, const ErrorInfo& error) {
    ScheduleRetry(_rewardedVideoAdUnitId, _rewardedRetryAttempt, _rewardedRetryTimerId,
                  [](MaxProvider& self) { self.LoadRewarded(); });
    Report([&] { BaseBITracking::TrackAdRewardFail({std::nullopt, adUnitId, error.adLoadFailureInfo}); });
}

void MaxProvider::OnRewardedDisplayed(const std::string& adUnitId, const AdInfo& info) {
    Report([&] { BaseBITracking::TrackAdRewardImpression({info.networkName, adUnitId, info.revenue * 1000}); });
    LogAdEvent(AD_Type::RewardVideo, AD_Event_Type::Impression);
}

void MaxProvider::OnRewardedDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
    Answer(_rewardedVideoCallback, AdPlayResult::Fail, error.message);
    LoadRewarded();
}

void MaxProvider::OnRewardedClicked(const std::string& adUnitId, const AdInfo& info) {
    Report([&] { BaseBITracking::TrackAdRewardClick({info.networkName, adUnitId}); });
    LogAdEvent(AD_Type::RewardVideo, AD_Event_Type::Click);
}

// The reward is counted before the caller is answered, and it is counted even when the show had no
// callback. Loading the next ad is left to OnRewardedHidden.
void MaxProvider::OnRewardedReceivedReward(const std::string&, const Reward&, const AdInfo&) {
    CountReward();
    Answer(_rewardedVideoCallback, AdPlayResult::Success, "");
}

// Cancel reaches the caller only if no reward was handled first. For reward then hidden, Success
// empties the slot and this answer does nothing; for hidden alone, the caller gets Cancel.
void MaxProvider::OnRewardedHidden(const std::string&, const AdInfo&) {
    Answer(_rewardedVideoCallback, AdPlayResult::Cancel, "");
    LoadRewarded();
}

// --- app-open

bool MaxProvider::LoadAppOpenAd() {
    if (_appOpenAdUnitId.empty()) return false;
    // Remembers the wish even when the load below is skipped, for instance because the SDK is not
    // initialised yet.
    _appOpenLoadRequested = true;
    // Asks the SDK only when it is initialised, no load is under way and no ad is waiting, so
    // repeated calls do not stack requests.
    if (_isMaxSdkInitialized && !_isAppOpenLoading && !_sdk.IsAppOpenAdReady(_appOpenAdUnitId)) {
        _isAppOpenLoading = true;
        _sdk.LoadAppOpenAd(_appOpenAdUnitId);
    }
    // True means that an app-open unit exists and the request was noted, not that an ad is loaded
    // or even loading; IsAppOpenAdReady tells that.
    return true;
}

bool MaxProvider::IsAppOpenAdReady() { return !_appOpenAdUnitId.empty() && _sdk.IsAppOpenAdReady(_appOpenAdUnitId); }

bool MaxProvider::TryShowAppOpenAd(const std::string& placementId, AdShowCallback cb) {
    // A second show during the first is refused here, because it would overwrite _appOpenCallback
    // and the first caller would never be answered.
    if (_isAppOpenShowing || !IsAppOpenAdReady()) return false;
    _appOpenCallback = std::move(cb);
    _isAppOpenShowing = true;
    _specialOrder = true;
    _sdk.ShowAppOpenAd(_appOpenAdUnitId, placementId);
    return true;
}

void MaxProvider::OnAppOpenLoaded(const std::string&, const AdInfo&) {
    _isAppOpenLoading = false;
    CancelRetry(_appOpenRetryAttempt, _appOpenRetryTimerId);
}

void MaxProvider::OnAppOpenLoadFailed(const std::string&, const ErrorInfo&) {
    // Must be cleared before the retry fires: LoadAppOpenAd skips the request while this flag is
    // set, so the retry would do nothing.
    _isAppOpenLoading = false;
    ScheduleRetry(_appOpenAdUnitId, _appOpenRetryAttempt, _appOpenRetryTimerId,
                  [](MaxProvider& self) { self.LoadAppOpenAd(); });
}

void MaxProvider::OnAppOpenDisplayed(const std::string&, const AdInfo&) {
    LogAdEvent(AD_Type::AppOpen, AD_Event_Type::Impression);
}

void MaxProvider::OnAppOpenDisplayFailed(const std::string&, const ErrorInfo& error, const AdInfo&) {
    // Cleared before the answer, so that the callback may start another app-open show; with the
    // flag still set TryShowAppOpenAd would refuse it.
    _isAppOpenShowing = false;
    Answer(_appOpenCallback, AdPlayResult::Fail, error.message);
    LoadAppOpenAd();
}

void MaxProvider::OnAppOpenClicked(const std::string&, const AdInfo&) {
    LogAdEvent(AD_Type::AppOpen, AD_Event_Type::Click);
}

void MaxProvider::OnAppOpenHidden(const std::string&, const AdInfo&) {
    _isAppOpenShowing = false;
    Answer(_appOpenCallback, AdPlayResult::Success, "");
    // Goes through LoadAppOpenAd's own checks, so nothing is requested if an ad is already loaded
    // or loading.
    LoadAppOpenAd();
}

// --- retries

void MaxProvider::ScheduleRetry(const std::string& adUnitId, int& attempt, int& timerId, LoadStep load) {
    if (adUnitId.empty()) return;
    // The delay is taken from the count before it is raised, so the first failure asks for
    // BackoffSeconds(0), the second for BackoffSeconds(1), and so on until CancelRetry resets it.
    const float delay = AdRetryTimers::BackoffSeconds(attempt);
    ++attempt;
    // Keeps at most one pending timer per format. An id of 0 means that none is pending.
    if (timerId > 0) _retryTimers.Remove(timerId);
    // The counters are fields of this provider, which owns the timers: the
    // timer never outlives them.
    timerId = _retryTimers.Add(delay, [this, &timerId, load] {
        // Cleared before the load, since this timer has fired. If the load itself led to a new
        // ScheduleRetry, clearing afterwards would wipe the new timer's id and CancelRetry could
        // no longer remove it.
        timerId = 0;
        load(*this);
    });
}

void MaxProvider::CancelRetry(int& attempt, int& timerId) {
    attempt = 0;
    if (timerId > 0) _retryTimers.Remove(timerId);
    timerId = 0;
}

}  // namespace DadodeZOZ::Ad
