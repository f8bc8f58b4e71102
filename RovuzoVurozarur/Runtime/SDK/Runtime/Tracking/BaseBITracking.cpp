#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"

#include <any>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/ITracking.h"

namespace DadodeZOZ::Tracking {
namespace {

// A null text travels as the empty value, which the envelope writes as null.
std::any Text(const std::optional<std::string>& value) { return value ? std::any(*value) : std::any(); }

struct Flags {
    bool firebase, facebook, appsflyer, vizazizizu, thinkingdata, isVip, sendGame;
};

void Send(const char* eventName, const BiProperties* properties, Flags f) {
    Core::SDK::Of<ITracking>::Instance()->SendEvent(eventName, properties, f.firebase, f.facebook, f.appsflyer,
                                                    f.vizazizizu, f.thinkingdata, f.isVip, f.sendGame);
}

}  // namespace

const std::array<CatalogueEntry, 36>& BaseBITracking::Catalogue() {
    static constexpr std::array<CatalogueEntry, 36> catalogue{{
        {"TrackAdInterRequest", "ad_inter_request", "0000101"},
        {"TrackAdInterLoaded", "ad_inter_loaded", "0000101"},
        {"TrackAdInterShowAttempt", "ad_inter_show_attempt", "0000101"},
        {"TrackAdInterImpression", "ad_inter_impression", "0000101"},
        {"TrackAdInterClick", "ad_inter_click", "0000101"},
        {"TrackAdInterFail", "ad_inter_fail", "0000101"},
        {"TrackAdRewardRequest", "ad_reward_request", "0000101"},
        {"TrackAdRewardLoaded", "ad_reward_loaded", "0000101"},
        {"TrackAdRewardShowAttempt", "ad_reward_show_attempt", "0000101"},
        {"TrackAdRewardImpression", "ad_reward_impression", "0000101"},
        {"TrackAdRewardClick", "ad_reward_click", "0000101"},
        {"TrackAdRewardFail", "ad_reward_fail", "0000101"},
        {"TrackAdBannerImpression", "ad_banner_impression", "0000101"},
        {"TrackRevAdInter", "rev_ad_inter", "0000111"},
        {"TrackRevAdReward", "rev_ad_reward", "0000111"},
        {"TrackRevAdBanner", "rev_ad_banner", "0000111"},
        {"TrackRevIap", "rev_iap", "1001010"},
        {"TrackDmRevAdInter", "dm_rev_ad_inter", "0011010"},
        {"TrackDmRevAdReward", "dm_rev_ad_reward", "0011010"},
        {"TrackDmRevAdBanner", "dm_rev_ad_banner", "0011010"},
        {"TrackDmAdInterImp", "dm_ad_inter_imp", "0001010"},
        {"TrackDmAdRewardImp", "dm_ad_reward_imp", "0001010"},
        {"TrackDmAdBannerImp", "dm_ad_banner_imp", "0001010"},
        {"TrackAfAdRevenue", "af_ad_revenue", "0010100"},
        {"TrackAfPurchase", "af_purchase", "0010100"},
        {"TrackAppLaunch", "app_launch", "0000101"},
        {"TrackAppClose", "app_close", "0000101"},
        {"TrackAppInstall", "app_install", "0000101"},
        {"TrackDmAdInterShowAttempt", "dm_ad_inter_show_attempt", "0001000"},
        {"TrackDmAppLaunch", "dm_app_launch", "0001000"},
        {"TrackDmAppClose", "dm_app_close", "0001000"},
        {"TrackLoadingStart", "loading_start", "0000101"},
        {"TrackLoadingComplete", "loading_complete", "0000101"},
        {"TrackIapSuccess", "iap_success", "0100101"},
        {"TrackIapFail", "iap_fail", "0110101"},
        {"TrackAttribution", "attribution", "0010111"},
    }};
    return catalogue;
}

void BaseBITracking::TrackAdInterRequest() {
    Send("ad_inter_request", nullptr, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdInterLoaded(const AdInterLoadedProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    Send("ad_inter_loaded", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdInterShowAttempt(const AdInterShowAttemptProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send("ad_inter_show_attempt", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdInterImpression(const AdInterImpressionProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_ecpm_x1000", props.ad_ecpm_x1000);
    Send("ad_inter_impression", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdInterClick(const AdInterClickProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send("ad_inter_click", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdInterFail(const AdInterFailProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_fail_reasion", Text(props.ad_fail_reasion));
    Send("ad_inter_fail", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdRewardRequest() {
    Send("ad_reward_request", nullptr, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdRewardLoaded(const AdRewardLoadedProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    Send("ad_reward_loaded", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdRewardShowAttempt(const AdRewardShowAttemptProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send("ad_reward_show_attempt", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdRewardImpression(const AdRewardImpressionProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_ecpm_x1000", props.ad_ecpm_x1000);
    Send("ad_reward_impression", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdRewardClick(const AdRewardClickProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send("ad_reward_click", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdRewardFail(const AdRewardFailProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_fail_reasion", Text(props.ad_fail_reasion));
    Send("ad_reward_fail", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAdBannerImpression(const AdBannerImpressionProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send("ad_banner_impression", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackRevAdInter(const RevAdInterProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("usd_price", props.usd_price);
    Send("rev_ad_inter", &map, {false, false, false, false, true, true, true});
}

void BaseBITracking::TrackRevAdReward(const RevAdRewardProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("usd_price", props.usd_price);
    Send("rev_ad_reward", &map, {false, false, false, false, true, true, true});
}

void BaseBITracking::TrackRevAdBanner(const RevAdBannerProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("usd_price", props.usd_price);
    Send("rev_ad_banner", &map, {false, false, false, false, true, true, true});
}

void BaseBITracking::TrackRevIap(const RevIapProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send("rev_iap", &map, {true, false, false, true, false, true, false});
}

void BaseBITracking::TrackDmRevAdInter(const DmRevAdInterProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send("dm_rev_ad_inter", &map, {false, false, true, true, false, true, false});
}

void BaseBITracking::TrackDmRevAdReward(const DmRevAdRewardProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send("dm_rev_ad_reward", &map, {false, false, true, true, false, true, false});
}

void BaseBITracking::TrackDmRevAdBanner(const DmRevAdBannerProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send("dm_rev_ad_banner", &map, {false, false, true, true, false, true, false});
}

void BaseBITracking::TrackDmAdInterImp(const DmAdInterImpProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send("dm_ad_inter_imp", &map, {false, false, false, true, false, true, false});
}

void BaseBITracking::TrackDmAdRewardImp(const DmAdRewardImpProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send("dm_ad_reward_imp", &map, {false, false, false, true, false, true, false});
}

void BaseBITracking::TrackDmAdBannerImp(const DmAdBannerImpProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send("dm_ad_banner_imp", &map, {false, false, false, true, false, true, false});
}

void BaseBITracking::TrackAfAdRevenue(const AfAdRevenueProps& props) {
    BiProperties map;
    map.emplace("af_revenue", props.af_revenue);
    Send("af_ad_revenue", &map, {false, false, true, false, true, false, false});
}

void BaseBITracking::TrackAfPurchase(const AfPurchaseProps& props) {
    BiProperties map;
    map.emplace("af_revenue", props.af_revenue);
    Send("af_purchase", &map, {false, false, true, false, true, false, false});
}

void BaseBITracking::TrackAppLaunch(const AppLaunchProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    map.emplace("is_cold_start", props.is_cold_start);
    Send("app_launch", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackAppClose() { Send("app_close", nullptr, {false, false, false, false, true, false, true}); }

void BaseBITracking::TrackAppInstall() {
    Send("app_install", nullptr, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackDmAdInterShowAttempt() {
    Send("dm_ad_inter_show_attempt", nullptr, {false, false, false, true, false, false, false});
}

void BaseBITracking::TrackDmAppLaunch(const DmAppLaunchProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send("dm_app_launch", &map, {false, false, false, true, false, false, false});
}

void BaseBITracking::TrackDmAppClose() {
    Send("dm_app_close", nullptr, {false, false, false, true, false, false, false});
}

void BaseBITracking::TrackLoadingStart() {
    Send("loading_start", nullptr, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackLoadingComplete(const LoadingCompleteProps& props) {
    BiProperties map;
    map.emplace("total_duration_time", props.total_duration_time);
    Send("loading_complete", &map, {false, false, false, false, true, false, true});
}

void BaseBITracking::TrackIapSuccess(const IapSuccessProps& props) {
    BiProperties map;
    map.emplace("iap_product_id", Text(props.iap_product_id));
    map.emplace("price", props.price);
    map.emplace("usd_price", props.usd_price);
    map.emplace("product_code", Text(props.product_code));
    map.emplace("order_id", Text(props.order_id));
    map.emplace("store_receipt", Text(props.store_receipt));
    map.emplace("iap_source", props.iap_source);
    Send("iap_success", &map, {false, true, false, false, true, false, true});
}

void BaseBITracking::TrackIapFail(const IapFailProps& props) {
    BiProperties map;
    map.emplace("iap_product_id", Text(props.iap_product_id));
    map.emplace("pay_fail_reason", props.pay_fail_reason);
    Send("iap_fail", &map, {false, true, true, false, true, false, true});
}

void BaseBITracking::TrackAttribution() { Send("attribution", nullptr, {false, false, true, false, true, true, true}); }

}  // namespace DadodeZOZ::Tracking
