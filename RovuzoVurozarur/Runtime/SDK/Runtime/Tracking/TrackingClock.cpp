/*
 * Picks the time source afresh on each call, so two readings may come from different clocks if a
 * transport is registered between them.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingClock.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"

namespace DadodeZOZ::Tracking {

std::int64_t TrackingNowMs() {
    if (Core::SDK::Of<Network::INetwork>::CanGet())
        return Core::SDK::Of<Network::INetwork>::Instance()->GetServerTime();
    return Core::SDKUtil::TimeDate::CurrentTimeInMilliseconds();
}

}  // namespace DadodeZOZ::Tracking
