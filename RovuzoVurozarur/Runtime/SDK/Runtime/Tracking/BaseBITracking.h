#pragma once
// BaseBITracking: one method per analytics event of the shell. Catalogue()
// is the one table of each event's name and receivers (the routing flags of
// ITracking::SendEvent in their order: firebase, facebook, appsflyer,
// vizazizizu, thinkingdata, isVip, sendGame); each method sends what its own
// row says, with its properties (the fields of its <Event>Props record, in
// that order, texts possibly null). A method without a row, or a row whose
// flags are not seven digits of 0 or 1, does not compile.
//
// Property keys are the backend's, spelling included ("ad_fail_reasion").
//
// Every method resolves SDK::Of<ITracking> and throws SDKException when no
// tracking service is installed. Main thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DadodeZOZ::Tracking {

struct AdInterRequestProps {};
struct AdInterLoadedProps {
    std::optional<std::string> ad_network;
};
struct AdInterShowAttemptProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
};
struct AdInterImpressionProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    double ad_ecpm_x1000 = 0;
};
struct AdInterClickProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
};
struct AdInterFailProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    std::optional<std::string> ad_fail_reasion;
};
struct AdRewardRequestProps {};
struct AdRewardLoadedProps {
    std::optional<std::string> ad_network;
};
struct AdRewardShowAttemptProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
};
struct AdRewardImpressionProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    double ad_ecpm_x1000 = 0;
};
struct AdRewardClickProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
};
struct AdRewardFailProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    std::optional<std::string> ad_fail_reasion;
};
struct AdBannerImpressionProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
};
struct RevAdInterProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    double usd_price = 0;
};
struct RevAdRewardProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    double usd_price = 0;
};
struct RevAdBannerProps {
    std::optional<std::string> ad_network;
    std::optional<std::string> ad_unit_id;
    double usd_price = 0;
};
struct RevIapProps {
    double usd_price = 0;
};
struct DmRevAdInterProps {
    double usd_price = 0;
};
struct DmRevAdRewardProps {
    double usd_price = 0;
};
struct DmRevAdBannerProps {
    double usd_price = 0;
};
struct DmAdInterImpProps {
    std::int32_t enter_count = 0;
};
struct DmAdRewardImpProps {
    std::int32_t enter_count = 0;
};
struct DmAdBannerImpProps {
    std::int32_t enter_count = 0;
};
struct AfAdRevenueProps {
    double af_revenue = 0;
};
struct AfPurchaseProps {
    double af_revenue = 0;
};
struct AppLaunchProps {
    std::int32_t enter_count = 0;
    std::int32_t is_cold_start = 0;
};
struct AppCloseProps {};
struct AppInstallProps {};
struct DmAdInterShowAttemptProps {};
struct DmAppLaunchProps {
    std::int32_t enter_count = 0;
};
struct DmAppCloseProps {};
struct LoadingStartProps {};
struct LoadingCompleteProps {
    std::int32_t total_duration_time = 0;
};
struct IapSuccessProps {
    std::optional<std::string> iap_product_id;
    double price = 0;
    double usd_price = 0;
    std::optional<std::string> product_code;
    std::optional<std::string> order_id;
    std::optional<std::string> store_receipt;
    std::int32_t iap_source = 0;
};
struct IapFailProps {
    std::optional<std::string> iap_product_id;
    std::int32_t pay_fail_reason = 0;
};
struct AttributionProps {};

// One row of the catalogue: the event and its flags as a text of seven
// digits in SendEvent's order ("0000101": thinkingdata and sendGame).
struct CatalogueEntry {
    std::string_view method;
    std::string_view eventName;
    std::string_view flags;
};

class BaseBITracking {
public:
    static const std::array<CatalogueEntry, 36>& Catalogue();

    static void TrackAdInterRequest();
    static void TrackAdInterLoaded(const AdInterLoadedProps& props);
    static void TrackAdInterShowAttempt(const AdInterShowAttemptProps& props);
    static void TrackAdInterImpression(const AdInterImpressionProps& props);
    static void TrackAdInterClick(const AdInterClickProps& props);
    static void TrackAdInterFail(const AdInterFailProps& props);
    static void TrackAdRewardRequest();
    static void TrackAdRewardLoaded(const AdRewardLoadedProps& props);
    static void TrackAdRewardShowAttempt(const AdRewardShowAttemptProps& props);
    static void TrackAdRewardImpression(const AdRewardImpressionProps& props);
    static void TrackAdRewardClick(const AdRewardClickProps& props);
    static void TrackAdRewardFail(const AdRewardFailProps& props);
    static void TrackAdBannerImpression(const AdBannerImpressionProps& props);
    static void TrackRevAdInter(const RevAdInterProps& props);
    static void TrackRevAdReward(const RevAdRewardProps& props);
    static void TrackRevAdBanner(const RevAdBannerProps& props);
    static void TrackRevIap(const RevIapProps& props);
    static void TrackDmRevAdInter(const DmRevAdInterProps& props);
    static void TrackDmRevAdReward(const DmRevAdRewardProps& props);
    static void TrackDmRevAdBanner(const DmRevAdBannerProps& props);
    static void TrackDmAdInterImp(const DmAdInterImpProps& props);
    static void TrackDmAdRewardImp(const DmAdRewardImpProps& props);
    static void TrackDmAdBannerImp(const DmAdBannerImpProps& props);
    static void TrackAfAdRevenue(const AfAdRevenueProps& props);
    static void TrackAfPurchase(const AfPurchaseProps& props);
    static void TrackAppLaunch(const AppLaunchProps& props);
    static void TrackAppClose();
    static void TrackAppInstall();
    static void TrackDmAdInterShowAttempt();
    static void TrackDmAppLaunch(const DmAppLaunchProps& props);
    static void TrackDmAppClose();
    static void TrackLoadingStart();
    static void TrackLoadingComplete(const LoadingCompleteProps& props);
    static void TrackIapSuccess(const IapSuccessProps& props);
    static void TrackIapFail(const IapFailProps& props);
    static void TrackAttribution();
};

}  // namespace DadodeZOZ::Tracking
