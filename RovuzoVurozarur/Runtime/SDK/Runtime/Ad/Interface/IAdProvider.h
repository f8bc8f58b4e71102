#pragma once
// IAdProvider: the ads as the game logic sees them. The game logic decides
// when to show an ad (the Should... queries answer only whether one is
// ready) and hears the outcome through the show callback. Installed by
// AdModule at its first initialisation step; resolved as SDK::Of<IAdProvider>.
//
// Main thread.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"

namespace DadodeZOZ::Ad {

class IAdProvider : public Core::IAutoResolvable {
public:
    // True once the mediation SDK reported itself initialised and the ad
    // units were set up (also when their set-up failed).
    virtual bool InitializedFinish() const = 0;
    virtual void SetInitializedFinish(bool value) = 0;
    // Reads the configuration and starts the mediation SDK.
    virtual void Init() = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    virtual void SetTestDeviceAdvertisingIdentifiers(const std::string& adid) = 0;
    // Raises EventAdRevenue with these values at a later drain of the
    // main-thread queue.
    virtual void OnAdRevenue(double revenue, const std::string& currency, const std::string& countryCode,
                             const std::string& networkName, const std::string& adUnitIdentifier,
                             const std::string& placement, const std::string& adFormat) = 0;
    // The social SDK's app event of an ad view or click.
    virtual void LogAdEvent(AD_Type adType, AD_Event_Type eventType) = 0;

    virtual bool IsRewardVideoReady() = 0;
    virtual bool ShouldShowRewardVideo(const std::string& placementId, bool withBI) = 0;
    virtual bool TryShowRewardVideo(const std::string& placementId, AdShowCallback cb) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool ShouldShowInterstitial(const std::string& placementId, bool withBI) = 0;
    virtual bool TryShowInterstitial(const std::string& placementId, AdShowCallback cb) = 0;
    virtual bool LoadAppOpenAd() = 0;
    virtual bool IsAppOpenAdReady() = 0;
    virtual bool TryShowAppOpenAd(const std::string& placementId, AdShowCallback cb) = 0;
    virtual bool IsBannerReady() = 0;
    virtual bool ShouldShowBanner(const std::string& placementId, bool withBI) = 0;
    virtual bool TryShowBanner(const std::string& placementId) = 0;
    virtual void HideBanner() = 0;
    virtual float GetBannerHeight() = 0;
    virtual void UpdateBannerPosition(float x, float y) = 0;
};

}  // namespace DadodeZOZ::Ad
