/*
 * Copies one platform's ad unit ids out of the configuration, so the result does not depend on the
 * record's lifetime.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdUnits.h"

namespace DadodeZOZ::Ad {

AdUnits SelectAdUnits(const Core::MaxConfigInfo& config, API::Platform platform) {
    switch (platform) {
        case API::Platform::PLATFORM_IOS:
            // Filled by position: banner, app-open, interstitial, rewarded. Reordering the fields
            // of AdUnits would silently swap formats.
            return {config.iOSBannerUnit, config.iOSAppOpenUnit, config.iOSInterstitialUnit, config.iOSRewardVideoUnit};
        case API::Platform::PLATFORM_AMAZON:
            return {config.AmazonBannerUnit, "", config.AmazonInterstitialUnit, config.AmazonRewardVideoUnit};
        default:
            return {config.GoogleBannerUnit, config.GoogleAppOpenUnit, config.GoogleInterstitialUnit,
                    config.GoogleRewardVideoUnit};
    }
}

}  // namespace DadodeZOZ::Ad
