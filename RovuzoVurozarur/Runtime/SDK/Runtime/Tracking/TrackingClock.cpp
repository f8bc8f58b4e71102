#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingClock.h"

#include <chrono>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"

namespace DadodeZOZ::Tracking {

std::int64_t TrackingNowMs() {
    if (Core::SDK::Of<Network::INetwork>::CanGet()) return Core::SDK::Of<Network::INetwork>::Instance()->GetServerTime();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace DadodeZOZ::Tracking
