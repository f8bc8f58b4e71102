#pragma once
// MaxReports: what the ad provider reports of an ad's life beyond the
// analytics event of each step (which the formats send as they go): the
// impression revenue (EventAdRevenue, after the revenue's own analytics
// events), the app events of views and clicks to the social SDK, and the
// daily reward stages (their app events and EventThirdPartyTracking). Both
// SDK events are handed to the main-thread queue, so their consumers run at
// a later drain.
//
// A report that fails (no tracking service yet) is logged and never keeps
// a handler from its other work: every analytics call goes through Report.
//
// Main thread: the SDK's revenue callbacks reach it through the provider's
// main-thread queue, and the reward count lives in the player record.
#include <functional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdTypes.h"
#include "Vendors/AdMediation/MediationSdk.h"
#include "Vendors/SocialLogin/SocialSdk.h"

namespace DadodeZOZ::Ad {

class MaxReports {
public:
    using AdInfo = Vendors::AdMediation::AdInfo;

    // Both SDKs must outlive the reports.
    MaxReports(Vendors::AdMediation::MediationSdk& sdk, Vendors::SocialLogin::SocialSdk& appEvents);

    // Runs `report`, logging what it throws.
    static void Report(const std::function<void()>& report);

    // Raises EventAdRevenue with these values at a later drain of the
    // main-thread queue.
    void OnAdRevenue(double revenue, const std::string& currency, const std::string& countryCode,
                     const std::string& networkName, const std::string& adUnitIdentifier, const std::string& placement,
                     const std::string& adFormat);
    // The app event of an interstitial, rewarded or app-open view or click,
    // while the social SDK is initialised; other types report nothing.
    void LogAdEvent(AD_Type adType, AD_Event_Type eventType);
    // The report of a reached reward stage: its app event and
    // EventThirdPartyTracking.
    void OnAddRewardWatchCountEvent(const std::string& evt);
    // Counts one completed rewarded ad in the player record and reports the
    // stages it reaches; logs when there is no player record.
    void CountReward();

    // The SDK's revenue callbacks, on the main thread.
    void OnBannerRevenuePaid(const std::string& adUnitId, const AdInfo& info);
    void OnInterstitialRevenuePaid(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedRevenuePaid(const std::string& adUnitId, const AdInfo& info);
    void OnAppOpenRevenuePaid(const std::string& adUnitId, const AdInfo& info);

private:
    void ReportRevenue(const std::string& adUnitId, const AdInfo& info, const char* adFormat);
    // The SDK configuration's country code; "" without one.
    std::string CountryCode() const;

    Vendors::AdMediation::MediationSdk& _sdk;
    Vendors::SocialLogin::SocialSdk& _appEvents;
};

}  // namespace DadodeZOZ::Ad
