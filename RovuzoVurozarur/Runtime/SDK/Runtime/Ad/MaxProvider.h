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
// The work is split in three, along these steps: MaxSetUp starts the SDK
// and keeps its settings and the ad units, MaxFormats runs the four formats
// (loads, retries, show calls and their callbacks), MaxReports makes the
// reports beyond each step's analytics event. The provider is the facade the
// game logic resolves, in the interface's order, and the one place that
// connects the SDK's callbacks to them.
//
// Threading: every operation is called on the main thread. The SDK's
// callbacks arrive on its own thread; each handler hands its whole work (the
// provider's fields, the player record, the reports) to the main-thread
// queue, so they run on the main thread in the order the callbacks arrived.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/Interface/IAdProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxFormats.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxReports.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxSetUp.h"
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

    bool InitializedFinish() const override { return _setUp.InitializedFinish(); }
    void SetInitializedFinish(bool value) override { _setUp.SetInitializedFinish(value); }
    // Logs and stops when the MAX record is missing: no format works then.
    void Init() override { _setUp.Init(); }
    void SetMuted(bool muted) override { _setUp.SetMuted(muted); }
    bool IsMuted() const override { return _setUp.IsMuted(); }
    void SetTestDeviceAdvertisingIdentifiers(const std::string& adid) override {
        _setUp.SetTestDeviceAdvertisingIdentifiers(adid);
    }
    void OnAdRevenue(double revenue, const std::string& currency, const std::string& countryCode,
                     const std::string& networkName, const std::string& adUnitIdentifier, const std::string& placement,
                     const std::string& adFormat) override {
        _reports.OnAdRevenue(revenue, currency, countryCode, networkName, adUnitIdentifier, placement, adFormat);
    }
    void LogAdEvent(AD_Type adType, AD_Event_Type eventType) override { _reports.LogAdEvent(adType, eventType); }

    // The placement and withBI arguments are not used.
    bool IsRewardVideoReady() override { return _formats.IsRewardVideoReady(); }
    bool ShouldShowRewardVideo(const std::string&, bool) override { return _formats.IsRewardVideoReady(); }
    bool TryShowRewardVideo(const std::string&, AdShowCallback cb) override {
        return _formats.TryShowRewardVideo(std::move(cb));
    }
    bool IsInterstitialReady() override { return _formats.IsInterstitialReady(); }
    bool ShouldShowInterstitial(const std::string&, bool) override { return _formats.IsInterstitialReady(); }
    bool TryShowInterstitial(const std::string&, AdShowCallback cb) override {
        return _formats.TryShowInterstitial(std::move(cb));
    }
    bool LoadAppOpenAd() override { return _formats.LoadAppOpenAd(); }
    bool IsAppOpenAdReady() override { return _formats.IsAppOpenAdReady(); }
    bool TryShowAppOpenAd(const std::string& placementId, AdShowCallback cb) override {
        return _formats.TryShowAppOpenAd(placementId, std::move(cb));
    }
    bool IsBannerReady() override { return _formats.IsBannerReady(); }
    bool ShouldShowBanner(const std::string&, bool) override { return _formats.IsBannerReady(); }
    bool TryShowBanner(const std::string&) override { return _formats.TryShowBanner(); }
    void HideBanner() override { _formats.HideBanner(); }
    float GetBannerHeight() override { return _formats.GetBannerHeight(); }
    // Places the banner at the bottom centre again; x and y are not used.
    void UpdateBannerPosition(float, float) override { _formats.UpdateBannerPosition(); }

    // Answers the flag set by the last successful show call and clears it.
    bool SpecialOrder() { return _formats.SpecialOrder(); }
    void SetSpecialOrder(bool value) { _formats.SetSpecialOrder(value); }

    // Kept until the SDK is initialised, then handed to it.
    void SetUserConsent(bool hasConsent) { _setUp.SetUserConsent(hasConsent); }
    void SetDoNotSell(bool doNotSell) { _setUp.SetDoNotSell(doNotSell); }
    // The SDK's values once it is initialised; false before.
    bool HasUserConsent() const { return _setUp.HasUserConsent(); }
    bool IsDoNotSell() const { return _setUp.IsDoNotSell(); }
    bool IsMaxSdkInitialized() const { return _setUp.IsMaxSdkInitialized(); }

    // The report of a reached reward stage: its app event and
    // EventThirdPartyTracking.
    void OnAddRewardWatchCountEvent(const std::string& evt) { _reports.OnAddRewardWatchCountEvent(evt); }

private:
    // The SDK callback that queues `part`'s `handler` with copies of its
    // arguments to the main thread, for as long as the provider lives.
    template <class Part, class... Args>
    auto OnMainThread(Part MaxProvider::*part, void (Part::*handler)(Args...)) {
        return [weak = weak_from_this(), part, handler](const std::decay_t<Args>&... args) {
            Core::SDKUtil::MainThreadTask::Enqueue(
                [weak, part, handler, args...] {
                    if (const auto self = weak.lock()) (((*self).*part).*handler)(args...);
                },
                true);
        };
    }
    // Called by the set-up once it has read the configuration.
    void SubscribeSdkCallbacks();

    Vendors::AdMediation::MediationSdk& _sdk;
    MaxReports _reports;
    MaxSetUp _setUp;
    MaxFormats _formats;
};

}  // namespace DadodeZOZ::Ad
