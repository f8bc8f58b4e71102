#pragma once
// The ad unit ids of one store platform, picked from the MAX configuration
// record. An empty id switches that format off; Amazon has no app-open unit.
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Platform.h"

namespace DadodeZOZ::Ad {

struct AdUnits {
    std::string banner;
    std::string appOpen;
    std::string interstitial;
    std::string rewarded;
};

// iOS takes the four iOS units, Amazon the Amazon ones, every other platform
// the Google ones.
AdUnits SelectAdUnits(const Core::MaxConfigInfo& config, API::Platform platform);

}  // namespace DadodeZOZ::Ad
