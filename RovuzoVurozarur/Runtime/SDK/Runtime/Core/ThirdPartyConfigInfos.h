#pragma once
// The records of the outside-service configuration, one class per ThirdParty
// kind. Each is read by field name from its entry of "ThirdPartyConfig"; the
// field names are the entry's JSON names. A field the entry lacks stays empty.
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Resources/SettingsFields.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdParty.h"

namespace DadodeZOZ::Core {

class IThirdPartyConfigInfo {
public:
    virtual ~IThirdPartyConfigInfo() = default;
    // The member name of the record's ThirdParty kind ("MAX" for MaxConfigInfo).
    virtual std::string_view configName() const = 0;
};

// The base of every record: ties the class to its kind.
template <ThirdParty K>
class ThirdPartyConfigRecord : public IThirdPartyConfigInfo {
public:
    static constexpr ThirdParty Kind = K;
    std::string_view configName() const override { return ThirdPartyName(K); }
};

struct KVPair {
    std::string key;
    std::string value;
    ENGINE_SETTINGS_FIELDS(key, value)
};

// `appConfig` is a JSON text holding SDKConfiguration fields: the record
// used when the SDKConfiguration asset is missing.
struct AppConfigInfo : ThirdPartyConfigRecord<ThirdParty::App> {
    std::string appConfig;
    std::string packageName;
    ENGINE_SETTINGS_FIELDS(appConfig, packageName)
};

struct FacebookConfigInfo : ThirdPartyConfigRecord<ThirdParty::Facebook> {
    std::string appId;
    std::string clientToken;
    ENGINE_SETTINGS_FIELDS(appId, clientToken)
};

struct AdmobConfigInfo : ThirdPartyConfigRecord<ThirdParty::Admob> {
    std::string iOSAppID;
    std::string AndroidAppID;
    std::string iOSRewardVideoUnit;
    std::string iOSInterstitialUnit;
    std::string iOSBannerUnit;
    std::string GoogleRewardVideoUnit;
    std::string GoogleInterstitialUnit;
    std::string GoogleBannerUnit;
    std::string AmazonRewardVideoUnit;
    std::string AmazonInterstitialUnit;
    std::string AmazonBannerUnit;
    ENGINE_SETTINGS_FIELDS(iOSAppID, AndroidAppID, iOSRewardVideoUnit, iOSInterstitialUnit, iOSBannerUnit,
                           GoogleRewardVideoUnit, GoogleInterstitialUnit, GoogleBannerUnit, AmazonRewardVideoUnit,
                           AmazonInterstitialUnit, AmazonBannerUnit)
};

struct FirebaseConfigInfo : ThirdPartyConfigRecord<ThirdParty::FireBase> {
    std::string google_services_json;
    std::string GoogleService_Info_plist;
    ENGINE_SETTINGS_FIELDS(google_services_json, GoogleService_Info_plist)
};

struct ApsConfigInfo : ThirdPartyConfigRecord<ThirdParty::Aps> {
    std::string iOSAppId;
    std::string iOSInterstitialSlotId;
    std::string iOSRewardedSlotId;
    std::string iOSBannerSlotId;
    std::string GoogleAppId;
    std::string GoogleInterstitialSlotId;
    std::string GoogleRewardedSlotId;
    std::string GoogleBannerSlotId;
    std::string AmazonAppId;
    std::string AmazonInterstitialSlotId;
    std::string AmazonRewardedSlotId;
    std::string AmazonBannerSlotId;
    ENGINE_SETTINGS_FIELDS(iOSAppId, iOSInterstitialSlotId, iOSRewardedSlotId, iOSBannerSlotId, GoogleAppId,
                           GoogleInterstitialSlotId, GoogleRewardedSlotId, GoogleBannerSlotId, AmazonAppId,
                           AmazonInterstitialSlotId, AmazonRewardedSlotId, AmazonBannerSlotId)
};

// Store variants are chosen by SDKUtil::Device::IsAmazonAppStore.
struct AdjustConfigInfo : ThirdPartyConfigRecord<ThirdParty::Adjust> {
    std::string appToken;
    std::vector<KVPair> events;
    std::vector<KVPair> trackers;
    std::string appTokenAmazon;
    std::vector<KVPair> eventsAmazon;
    std::vector<KVPair> trackersAmazon;
    ENGINE_SETTINGS_FIELDS(appToken, events, trackers, appTokenAmazon, eventsAmazon, trackersAmazon)

    const std::string& GetAppToken() const;
    // The value of the first event pair whose key is exactly `key`; "" when none.
    std::string GetValue(std::string_view key) const;
    // The same over the tracker pairs.
    std::string GetTrackerToken(std::string_view name) const;
};

struct MaxConfigInfo : ThirdPartyConfigRecord<ThirdParty::MAX> {
    std::string sdkKey;
    std::string iOSRewardVideoUnit;
    std::string iOSInterstitialUnit;
    std::string iOSAppOpenUnit;
    std::string iOSBannerUnit;
    std::string GoogleRewardVideoUnit;
    std::string GoogleInterstitialUnit;
    std::string GoogleAppOpenUnit;
    std::string GoogleBannerUnit;
    std::string AmazonRewardVideoUnit;
    std::string AmazonInterstitialUnit;
    std::string AmazonBannerUnit;
    ENGINE_SETTINGS_FIELDS(sdkKey, iOSRewardVideoUnit, iOSInterstitialUnit, iOSAppOpenUnit, iOSBannerUnit,
                           GoogleRewardVideoUnit, GoogleInterstitialUnit, GoogleAppOpenUnit, GoogleBannerUnit,
                           AmazonRewardVideoUnit, AmazonInterstitialUnit, AmazonBannerUnit)
};

struct AppsFlyerConfigInfo : ThirdPartyConfigRecord<ThirdParty::AppsFlyer> {
    std::string devKey;
    std::string appID;
    ENGINE_SETTINGS_FIELDS(devKey, appID)
};

}  // namespace DadodeZOZ::Core
