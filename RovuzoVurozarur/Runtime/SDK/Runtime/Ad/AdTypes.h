#pragma once
// The values the ad provider and the game logic exchange: what a show call's
// callback hears, the kinds of ad, and the kinds of ad event.
#include <functional>
#include <string>

namespace DadodeZOZ::Ad {

// The outcome handed to a show callback, with a message ("" unless failed).
enum class AdPlayResult { Success = 0, Fail = 1, Cancel = 2 };

enum class AD_Type {
    Unknown = 0,
    Interstitial = 1,
    RewardVideo = 2,
    CrossPromotion = 3,
    Banner = 4,
    OfferWall = 5,
    Mrec = 6,
    AppOpen = 7,
    Count = 8
};

enum class AD_Event_Type { Impression = 0, Click = 1 };

// May be empty wherever a show call takes one.
using AdShowCallback = std::function<void(AdPlayResult result, const std::string& message)>;

}  // namespace DadodeZOZ::Ad
