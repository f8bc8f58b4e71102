/*
 * Turns byte counts, frame times and fractions into the figures of the progress lines. Only
 * SpeedMeter carries state from one call to the next.
 */
#include "GameScripts/Procedure/DownloadTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Procedure::DownloadTexts {

float SpeedMeter::Sample(std::int64_t currentBytes, float deltaTime) {
    const float dt = std::max(deltaTime, 0.01f);
    const float current = static_cast<float>(currentBytes);
    // With a base of 1000 bytes, a count of 1500 and a frame of 0.5 s, the sample is 1000 bytes
    // per second. A count below the base gives 0.
    const float sample = std::max(0.0f, (current - _lastUpdateDownloadedSize) / dt);
    _lastUpdateDownloadedSize = current;
    _totalSpeed += sample;
    ++_speedSampleCount;
    return _totalSpeed / static_cast<float>(_speedSampleCount);
}

std::string GetRemainingTime(std::int64_t totalBytes, std::int64_t currentBytes, float speed) {
    std::int64_t seconds = 0;
    // The test avoids a division by zero, and the max covers a count beyond the total. 7,500,000
    // bytes left at 2000 per second are 3750 s, shown as "01:02:30".
    if (speed > 0) seconds = std::max<std::int64_t>(0, static_cast<std::int64_t>((totalBytes - currentBytes) / speed));
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::string Megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(static_cast<float>(bytes) * (1.0f / 1048576.0f)));
    return text;
}

// In the default rounding mode 0.125 becomes 12.5 and then 12.
int RoundedPercent(float progress) { return static_cast<int>(std::nearbyint(progress * 100.0f)); }

}  // namespace Procedure::DownloadTexts
