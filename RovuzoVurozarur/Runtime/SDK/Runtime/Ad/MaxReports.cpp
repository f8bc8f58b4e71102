/*
 * Turns ad events into reports for three receivers: analytics, the social SDK and the event bus.
 * The revenue handlers send their analytics events first and then raise one bus event through
 * ReportRevenue and OnAdRevenue. Counting a reward updates the player record and passes each stage
 * name it yields to OnAddRewardWatchCountEvent. The class keeps no state of its own beyond the two
 * SDK references.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxReports.h"

#include <exception>
#include <optional>

#include "Engine/Core/InvokeLogged.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdRewardStages.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"

namespace DadodeZOZ::Ad {

using Tracking::BaseBITracking;

MaxReports::MaxReports(Vendors::AdMediation::MediationSdk& sdk, Vendors::SocialLogin::SocialSdk& appEvents)
    : _sdk(sdk), _appEvents(appEvents) {}

// Callers pass lambdas that capture their arguments by reference, so the report has to run before
// this returns; it must not be stored or queued.
void MaxReports::Report(const std::function<void()>& report) {
    Engine::InvokeLogged(report, [](const std::exception* e) {
        RovuzoVurozarur::Log::Error(Engine::UnhandledExceptionText("an ad report", e));
    });
}

void MaxReports::OnAdRevenue(double revenue, const std::string& currency, const std::string& countryCode,
                             const std::string& networkName, const std::string& adUnitIdentifier,
                             const std::string& placement, const std::string& adFormat) {
    Core::EventBus::DispatchInMainThread(
        Core::EventAdRevenue(revenue, currency, countryCode, networkName, adUnitIdentifier, placement, adFormat));
}

// Maps the two enums to the names that are sent: a click on a rewarded ad becomes "AdClick" with
// ad_type "Rewarded". A type or event without a name returns before anything is sent.
void MaxReports::LogAdEvent(AD_Type adType, AD_Event_Type eventType) {
    const char* typeName = nullptr;
    switch (adType) {
        case AD_Type::Interstitial: typeName = "Interstitial"; break;
        case AD_Type::AppOpen: typeName = "AppOpen"; break;
        case AD_Type::RewardVideo: typeName = "Rewarded"; break;
        default: return;
    }
    const char* eventName = nullptr;
    switch (eventType) {
        case AD_Event_Type::Impression: eventName = "AdImpression"; break;
        case AD_Event_Type::Click: eventName = "AdClick"; break;
        default: return;
    }
    // An event that comes before the social SDK is initialised is dropped, not kept for later.
    if (_appEvents.IsInitialized()) _appEvents.LogAppEvent(eventName, 1.0f, {{"ad_type", std::string(typeName)}});
}

void MaxReports::OnAddRewardWatchCountEvent(const std::string& evt) {
    if (_appEvents.IsInitialized()) _appEvents.LogAppEvent(evt, std::nullopt, {});
    // Raised whether or not the social SDK was ready, so bus listeners hear of the stage even when
    // the app event above was skipped.
    Core::EventBus::DispatchInMainThread(Core::EventThirdPartyTracking(evt));
}

void MaxReports::CountReward() {
    auto& registry = Core::Singleton<Core::SDK>::Instance();
    std::shared_ptr<Save::StorageCommon> common;
    // Resolves the storage only when it is registered. A missing storage and a missing record both
    // leave common null and end in the same log line, with nothing counted.
    if (registry.CanResolve<Save::IStorage>()) common = registry.Resolve<Save::IStorage>()->Get<Save::StorageCommon>();
    if (!common) {
        RovuzoVurozarur::Log::Error("MaxProvider: no player record to count the reward in");
        return;
    }
    namespace TimeDate = Core::SDKUtil::TimeDate;
    // The watch is counted once, before the loop starts; the loop only reports the names returned.
    // A watch that reaches no stage reports nothing.
    for (const std::string& evt :
         CountRewardWatch(*common, TimeDate::CurrentTimeInSecond(), TimeDate::GetTomorrowTimestamp()))
        OnAddRewardWatchCountEvent(evt);
}

// Reads the configuration at each call, so the code is picked up as soon as the SDK has one, and
// an empty string stands in until then.
std::string MaxReports::CountryCode() const {
    const auto configuration = _sdk.GetSdkConfiguration();
    return configuration ? configuration->countryCode : "";
}

// The amount is passed on unscaled and always labelled as US dollars.
void MaxReports::ReportRevenue(const std::string& adUnitId, const AdInfo& info, const char* adFormat) {
    OnAdRevenue(info.revenue, "USD", CountryCode(), info.networkName, adUnitId, info.placement, adFormat);
}

// Each analytics event has its own Report, so a failure in the first does not stop the second, and
// neither stops the revenue event that follows.
void MaxReports::OnInterstitialRevenuePaid(const std::string& adUnitId, const AdInfo& info) {
    Report([&] { BaseBITracking::TrackRevAdInter({std::nullopt, std::nullopt, info.revenue}); });
    Report([&] { BaseBITracking::TrackDmRevAdInter({info.revenue}); });
    ReportRevenue(adUnitId, info, "Interstitial");
}

void MaxReports::OnRewardedRevenuePaid(const std::string& adUnitId, const AdInfo& info) {
    Report([&] { BaseBITracking::TrackRevAdReward({std::nullopt, std::nullopt, info.revenue}); });
    Report([&] { BaseBITracking::TrackDmRevAdReward({info.revenue}); });
    ReportRevenue(adUnitId, info, "Rewarded");
}

void MaxReports::OnBannerRevenuePaid(const std::string& adUnitId, const AdInfo& info) {
    Report([&] { BaseBITracking::TrackRevAdBanner({std::nullopt, std::nullopt, info.revenue}); });
    Report([&] { BaseBITracking::TrackDmRevAdBanner({info.revenue}); });
    ReportRevenue(adUnitId, info, "Banner");
}

// App-open revenue has no analytics event of its own here and goes out only as the bus event.
void MaxReports::OnAppOpenRevenuePaid(const std::string& adUnitId, const AdInfo& info) {
    ReportRevenue(adUnitId, info, "AppOpen");
}

}  // namespace DadodeZOZ::Ad
