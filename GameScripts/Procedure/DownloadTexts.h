#pragma once
// The figures of the download's three progress lines, apart from the state
// that shows them so they can be tested on their own.
//
// The speed is the mean of every sample the process took, retries included.
// A sample is the growth of the downloaded bytes since the last one over the
// frame time (at least 0.01 s); the downloaders of a retry start counting
// anew, so a sample never goes below 0 and Restart makes the new count the
// base. The remaining time shows hours when there are any ("01:02:05"),
// otherwise minutes and seconds ("02:05"); with no speed it is "00:00".
//
// Pure values: a SpeedMeter belongs to its caller's thread.
#include <cstdint>
#include <string>

namespace Procedure::DownloadTexts {

class SpeedMeter {
public:
    // Takes one sample; answers the mean of all samples, in bytes per second.
    float Sample(std::int64_t currentBytes, float deltaTime);
    // The next sample counts from `currentBytes`.
    void Restart(std::int64_t currentBytes) { _lastUpdateDownloadedSize = static_cast<float>(currentBytes); }

private:
    float _lastUpdateDownloadedSize = 0;
    float _totalSpeed = 0;
    int _speedSampleCount = 0;
};

std::string GetRemainingTime(std::int64_t totalBytes, std::int64_t currentBytes, float speed);
// Megabytes with one decimal ("12.5").
std::string Megabytes(std::int64_t bytes);
// A percent rounded to the nearest integer, halves to even.
int RoundedPercent(float progress);

}  // namespace Procedure::DownloadTexts
