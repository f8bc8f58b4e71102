/*
 * Turns typed calls for the shell's events into one generic SendEvent call on the installed
 * tracking service. A compile-time table pairs each method with an event name and a text of seven
 * routing flags, and a static_assert checks the table before the program can be built. Each public
 * method packs its record into a local property map, or passes a null pointer when the event has
 * no properties, looks up its own row and hands both to Send. Send decodes the flags and resolves
 * the service on every call. Nothing is queued, stored or remembered between calls here, so the
 * methods need no particular order among themselves.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"

#include <any>
#include <cstddef>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/ITracking.h"

namespace DadodeZOZ::Tracking {
namespace {

// The one place each event's name and receivers are written; every method
// below reads its own row.
constexpr std::array<CatalogueEntry, 36> catalogue{{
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

// The length test comes first because Send later indexes positions 0 to 6 without a bounds check.
// "000010" fails on its size of 6; "0000201" has the right size, but the search stops at the 2 in
// position 4, so it fails too.
constexpr bool IsFlagText(std::string_view flags) {
    return flags.size() == 7 && flags.find_first_not_of("01") == std::string_view::npos;
}

// Also catches a table with fewer rows than its declared 36: the array fills the rest with blank
// entries, whose flags have length 0 and fail the first test. When a row is added, the array size
// has to grow here, in the header's Catalogue declaration and in its definition below.
constexpr bool RowsAreSound() {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (!IsFlagText(catalogue[i].flags) || catalogue[i].eventName.empty()) return false;
        // Comparing each row with the earlier ones covers every pair once. Just the method names
        // have to be unique; two rows may share an event name.
        for (std::size_t j = 0; j < i; ++j)
            if (catalogue[j].method == catalogue[i].method) return false;
    }
    return true;
}
// Row returns the first match, so this uniqueness check is what makes that match the only one.
static_assert(RowsAreSound(), "each row names a method once, an event, and seven flags of 0 or 1");

// The row of `method`; a method without one does not compile.
consteval const CatalogueEntry& Row(std::string_view method) {
    // The search runs in the compiler, since a consteval function cannot be called at run time. At
    // run time a caller simply holds a reference into the static table.
    for (const CatalogueEntry& entry : catalogue)
        if (entry.method == method) return entry;
    // This is not a run-time exception: reaching a throw during constant evaluation makes the call
    // invalid, which turns a misspelt method name into a compile error.
    throw "no catalogue row for this method";
}

// A null text travels as the empty value, which the envelope writes as null.
std::any Text(const std::optional<std::string>& value) { return value ? std::any(*value) : std::any(); }

// A null properties pointer is a normal input, used by the events without properties, so an
// ITracking implementation has to accept it.
void Send(const CatalogueEntry& row, const BiProperties* properties) {
    // Maps a flag position to a bool. For "0000111", positions 4, 5 and 6 are true: thinkingdata,
    // isVip and sendGame.
    const auto on = [&row](std::size_t flag) { return row.flags[flag] == '1'; };
    // The seven arguments are all bools, so swapping two of them would still compile and silently
    // reroute events. Their order has to stay that of the flag digits.
    Core::SDK::Of<ITracking>::Instance()->SendEvent(std::string(row.eventName), properties, on(0), on(1), on(2), on(3),
                                                    on(4), on(5), on(6));
}

}  // namespace

// The table has static storage, so the returned reference stays valid for the whole run.
const std::array<CatalogueEntry, 36>& BaseBITracking::Catalogue() { return catalogue; }

// The name given to Row must be this method's own. A name without a row is rejected by the
// compiler, but another method's name is accepted and would send this event under the wrong name
// and routing.
void BaseBITracking::TrackAdInterRequest() { Send(Row("TrackAdInterRequest"), nullptr); }

void BaseBITracking::TrackAdInterLoaded(const AdInterLoadedProps& props) {
    BiProperties map;
    // The key is added even when the text is null; its value is then an empty any, so receivers
    // see the property as present without a value.
    map.emplace("ad_network", Text(props.ad_network));
    // The map is a local that dies when this method returns, so a receiver that needs the
    // properties later has to copy them and not keep the pointer.
    Send(Row("TrackAdInterLoaded"), &map);
}

void BaseBITracking::TrackAdInterShowAttempt(const AdInterShowAttemptProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send(Row("TrackAdInterShowAttempt"), &map);
}

void BaseBITracking::TrackAdInterImpression(const AdInterImpressionProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    // Passed on exactly as the caller gave it; no scaling happens here.
    map.emplace("ad_ecpm_x1000", props.ad_ecpm_x1000);
    Send(Row("TrackAdInterImpression"), &map);
}

void BaseBITracking::TrackAdInterClick(const AdInterClickProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send(Row("TrackAdInterClick"), &map);
}

void BaseBITracking::TrackAdInterFail(const AdInterFailProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_fail_reasion", Text(props.ad_fail_reasion));
    Send(Row("TrackAdInterFail"), &map);
}

void BaseBITracking::TrackAdRewardRequest() { Send(Row("TrackAdRewardRequest"), nullptr); }

void BaseBITracking::TrackAdRewardLoaded(const AdRewardLoadedProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    Send(Row("TrackAdRewardLoaded"), &map);
}

void BaseBITracking::TrackAdRewardShowAttempt(const AdRewardShowAttemptProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send(Row("TrackAdRewardShowAttempt"), &map);
}

void BaseBITracking::TrackAdRewardImpression(const AdRewardImpressionProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_ecpm_x1000", props.ad_ecpm_x1000);
    Send(Row("TrackAdRewardImpression"), &map);
}

void BaseBITracking::TrackAdRewardClick(const AdRewardClickProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send(Row("TrackAdRewardClick"), &map);
}

void BaseBITracking::TrackAdRewardFail(const AdRewardFailProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("ad_fail_reasion", Text(props.ad_fail_reasion));
    Send(Row("TrackAdRewardFail"), &map);
}

void BaseBITracking::TrackAdBannerImpression(const AdBannerImpressionProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    Send(Row("TrackAdBannerImpression"), &map);
}

// Unlike the ad request, show, click and fail events, the three rev_ad rows also set isVip
// ("0000111" against "0000101").
void BaseBITracking::TrackRevAdInter(const RevAdInterProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackRevAdInter"), &map);
}

void BaseBITracking::TrackRevAdReward(const RevAdRewardProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackRevAdReward"), &map);
}

void BaseBITracking::TrackRevAdBanner(const RevAdBannerProps& props) {
    BiProperties map;
    map.emplace("ad_network", Text(props.ad_network));
    map.emplace("ad_unit_id", Text(props.ad_unit_id));
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackRevAdBanner"), &map);
}

// The row "1001010" selects firebase, vizazizizu and isVip, with sendGame off.
void BaseBITracking::TrackRevIap(const RevIapProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackRevIap"), &map);
}

// The row "0011010" selects appsflyer, vizazizizu and isVip. The price travels alone here, without
// the network and unit that TrackRevAdInter adds.
void BaseBITracking::TrackDmRevAdInter(const DmRevAdInterProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackDmRevAdInter"), &map);
}

void BaseBITracking::TrackDmRevAdReward(const DmRevAdRewardProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackDmRevAdReward"), &map);
}

void BaseBITracking::TrackDmRevAdBanner(const DmRevAdBannerProps& props) {
    BiProperties map;
    map.emplace("usd_price", props.usd_price);
    Send(Row("TrackDmRevAdBanner"), &map);
}

void BaseBITracking::TrackDmAdInterImp(const DmAdInterImpProps& props) {
    BiProperties map;
    // Stored in the any as a std::int32_t. An any_cast must name the exact type, so changing the
    // field's type in the record also changes what receivers have to ask for.
    map.emplace("enter_count", props.enter_count);
    Send(Row("TrackDmAdInterImp"), &map);
}

void BaseBITracking::TrackDmAdRewardImp(const DmAdRewardImpProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send(Row("TrackDmAdRewardImp"), &map);
}

void BaseBITracking::TrackDmAdBannerImp(const DmAdBannerImpProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send(Row("TrackDmAdBannerImp"), &map);
}

// The row "0010100" selects appsflyer and thinkingdata, with isVip and sendGame off;
// TrackAfPurchase is routed the same way.
void BaseBITracking::TrackAfAdRevenue(const AfAdRevenueProps& props) {
    BiProperties map;
    map.emplace("af_revenue", props.af_revenue);
    Send(Row("TrackAfAdRevenue"), &map);
}

void BaseBITracking::TrackAfPurchase(const AfPurchaseProps& props) {
    BiProperties map;
    map.emplace("af_revenue", props.af_revenue);
    Send(Row("TrackAfPurchase"), &map);
}

void BaseBITracking::TrackAppLaunch(const AppLaunchProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    // The field is an integer, not a bool, so it travels as a number.
    map.emplace("is_cold_start", props.is_cold_start);
    Send(Row("TrackAppLaunch"), &map);
}

void BaseBITracking::TrackAppClose() { Send(Row("TrackAppClose"), nullptr); }

void BaseBITracking::TrackAppInstall() { Send(Row("TrackAppInstall"), nullptr); }

// Routed by "0001000" to vizazizizu alone, as are the dm_app_launch and dm_app_close events.
void BaseBITracking::TrackDmAdInterShowAttempt() { Send(Row("TrackDmAdInterShowAttempt"), nullptr); }

void BaseBITracking::TrackDmAppLaunch(const DmAppLaunchProps& props) {
    BiProperties map;
    map.emplace("enter_count", props.enter_count);
    Send(Row("TrackDmAppLaunch"), &map);
}

void BaseBITracking::TrackDmAppClose() { Send(Row("TrackDmAppClose"), nullptr); }

void BaseBITracking::TrackLoadingStart() { Send(Row("TrackLoadingStart"), nullptr); }

void BaseBITracking::TrackLoadingComplete(const LoadingCompleteProps& props) {
    BiProperties map;
    map.emplace("total_duration_time", props.total_duration_time);
    Send(Row("TrackLoadingComplete"), &map);
}

void BaseBITracking::TrackIapSuccess(const IapSuccessProps& props) {
    BiProperties map;
    map.emplace("iap_product_id", Text(props.iap_product_id));
    // Both amounts are taken from the record as they are; no conversion between them is made or
    // checked here.
    map.emplace("price", props.price);
    map.emplace("usd_price", props.usd_price);
    map.emplace("product_code", Text(props.product_code));
    // This key and "store_receipt" below are the two that IsBackendOnlyProperty matches by exact
    // text. The row "0100101" also routes the event to facebook, so renaming either key here
    // without changing that function would stop the adapters from recognising it.
    map.emplace("order_id", Text(props.order_id));
    map.emplace("store_receipt", Text(props.store_receipt));
    map.emplace("iap_source", props.iap_source);
    Send(Row("TrackIapSuccess"), &map);
}

void BaseBITracking::TrackIapFail(const IapFailProps& props) {
    BiProperties map;
    map.emplace("iap_product_id", Text(props.iap_product_id));
    // An integer code, whereas the ad failure events carry their reason as a text.
    map.emplace("pay_fail_reason", props.pay_fail_reason);
    Send(Row("TrackIapFail"), &map);
}

// The row "0010111" selects appsflyer, thinkingdata, isVip and sendGame; the event itself carries
// no properties.
void BaseBITracking::TrackAttribution() { Send(Row("TrackAttribution"), nullptr); }

}  // namespace DadodeZOZ::Tracking
