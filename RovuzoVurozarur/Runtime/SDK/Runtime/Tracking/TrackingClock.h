#pragma once
// The analytics clock: the backend transport's server time (Unix ms) when a
// transport is registered, the device clock (SDKUtil::TimeDate's, which tests may replace) otherwise.
//
// Main thread.
#include <cstdint>

namespace DadodeZOZ::Tracking {

std::int64_t TrackingNowMs();

}  // namespace DadodeZOZ::Tracking
