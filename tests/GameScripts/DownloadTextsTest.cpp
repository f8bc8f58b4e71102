/*
 * Checks the figures shown during a download: remaining time, speed, megabytes and percent. Most
 * are plain functions of their arguments; the speed meter keeps its last byte count and its
 * earlier samples, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include "GameScripts/Procedure/DownloadTexts.h"

namespace DownloadTextsTest {

namespace Texts = Procedure::DownloadTexts;

// The bytes left are divided by the speed and cut to whole seconds: 3725 is 1 h, 2 min and 5 s.
// The hours appear from 3600 on.
TEST(DownloadTexts, RemainingTimeShowsHoursOnlyWhenThereAreAny) {
    EXPECT_EQ(Texts::GetRemainingTime(3725, 0, 1.0f), "01:02:05");
    EXPECT_EQ(Texts::GetRemainingTime(125, 0, 1.0f), "02:05");
    EXPECT_EQ(Texts::GetRemainingTime(3599, 0, 1.0f), "59:59");
    EXPECT_EQ(Texts::GetRemainingTime(3600, 0, 1.0f), "01:00:00");
    EXPECT_EQ(Texts::GetRemainingTime(1000, 500, 100.0f), "00:05");  // truncated: 5 s
    // 1000 / 3 is 333.3; cut to 333 seconds, that is 5 min 33 s.
    EXPECT_EQ(Texts::GetRemainingTime(1000, 0, 3.0f), "05:33");
}

// With a speed of zero or below there is no sensible quotient, so the text falls back to zero
// instead of an infinite or negative time.
TEST(DownloadTexts, RemainingTimeWithoutSpeedOrWithNothingLeftIsZero) {
    EXPECT_EQ(Texts::GetRemainingTime(1000, 0, 0.0f), "00:00");
    EXPECT_EQ(Texts::GetRemainingTime(1000, 0, -5.0f), "00:00");
    EXPECT_EQ(Texts::GetRemainingTime(1000, 1000, 10.0f), "00:00");
    EXPECT_EQ(Texts::GetRemainingTime(1000, 2000, 10.0f), "00:00");  // more than the total: never negative
}

TEST(DownloadTexts, SpeedIsTheMeanOfEverySample) {
    Texts::SpeedMeter meter;
    EXPECT_FLOAT_EQ(meter.Sample(1000, 1.0f), 1000.0f);
    EXPECT_FLOAT_EQ(meter.Sample(4000, 1.0f), 2000.0f);  // (1000 + 3000) / 2
    // Sample takes the running total, not the bytes since the last call. No new bytes make a speed
    // of 0, which still counts: (1000 + 3000 + 0) / 3.
    EXPECT_FLOAT_EQ(meter.Sample(4000, 1.0f), 4000.0f / 3.0f);
}

TEST(DownloadTexts, ATinyFrameTimeCountsAsOneHundredthOfASecond) {
    Texts::SpeedMeter meter;
    // 10 bytes over the least time of 0.01 s give 1000; a zero or negative frame time would
    // otherwise break the division.
    EXPECT_FLOAT_EQ(meter.Sample(10, 0.0f), 1000.0f);
    Texts::SpeedMeter other;
    EXPECT_FLOAT_EQ(other.Sample(10, -1.0f), 1000.0f);
}

TEST(DownloadTexts, SpeedNeverGoesNegativeAfterARetry) {
    Texts::SpeedMeter meter;
    meter.Sample(5000, 1.0f);
    // The downloaders of the retry count from zero again: without a restart the
    // drop is clamped; after one it is the base of the next sample.
    EXPECT_GE(meter.Sample(100, 1.0f), 0.0f);
    Texts::SpeedMeter restarted;
    restarted.Sample(5000, 1.0f);
    // Moves the base to 0 but keeps the earlier sample of 5000. Without it the next total, 1000,
    // would lie below the base and count as 0, for a mean of 2500.
    restarted.Restart(0);
    EXPECT_FLOAT_EQ(restarted.Sample(1000, 1.0f), 3000.0f);  // (5000 + 1000) / 2
    EXPECT_GE(restarted.Sample(0, 1.0f), 0.0f);
}

TEST(DownloadTexts, MegabytesAndPercents) {
    EXPECT_EQ(Texts::Megabytes(0), "0.0");
    EXPECT_EQ(Texts::Megabytes(1048576), "1.0");
    // A megabyte is 1024 * 1024 bytes here: 13107200 / 1048576 = 12.5.
    EXPECT_EQ(Texts::Megabytes(13107200), "12.5");
    EXPECT_EQ(Texts::RoundedPercent(0.0f), 0);
    EXPECT_EQ(Texts::RoundedPercent(0.994f), 99);
    EXPECT_EQ(Texts::RoundedPercent(1.0f), 100);
    EXPECT_EQ(Texts::RoundedPercent(0.125f), 12);  // halves to even
}

}  // namespace DownloadTextsTest
