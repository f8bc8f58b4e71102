/*
 * Checks the clock, day, duration and local-time helpers against fixed moments instead of the real
 * time. The clock fixture installs a replacement clock that returns one shared variable, so a test
 * sets that variable first and then calls the helper. The local-time fixture builds on it and also
 * switches the process to a zone with daylight saving time. Both undo their changes in TearDown,
 * since the clock and the zone are process-wide.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"

namespace TimeDate = DadodeZOZ::Core::SDKUtil::TimeDate;
using namespace std::chrono;

namespace {

// Shared by the tests through FixedNow, a plain function whose address is handed to TimeDate. It
// keeps its last value between tests, so a test that depends on the time must assign it.
system_clock::time_point fixedNow;
system_clock::time_point FixedNow() { return fixedNow; }

// Builds a moment from whole seconds and a remainder since the Unix epoch. The cast is needed
// because the clock's tick may be coarser than a nanosecond; a part smaller than the tick is
// dropped.
system_clock::time_point At(std::int64_t seconds, std::int64_t nanoseconds = 0) {
    return system_clock::time_point(
        duration_cast<system_clock::duration>(std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

class SDKUtilClock : public ::testing::Test {
protected:
    void SetUp() override { TimeDate::SetNowForTests(&FixedNow); }
    void TearDown() override { TimeDate::SetNowForTests(nullptr); }
};

TEST_F(SDKUtilClock, NowInSecondsMillisecondsAndRoundedSeconds) {
    struct Case {
        std::int64_t seconds, nanoseconds;
        std::int64_t inSecond, inMilliseconds, total;
    };
    // The first two readings cut off the fraction, and TotalSeconds rounds it: at .999 they give
    // ...000 and ...000999, while TotalSeconds gives ...001. An exact half goes to the even
    // second, so ...000.5 stays and ...001.5 becomes ...002.
    const Case cases[] = {
        {1700000000, 0, 1700000000, 1700000000000, 1700000000},
        {1700000000, 499999900, 1700000000, 1700000000499, 1700000000},
        {1700000000, 500000000, 1700000000, 1700000000500, 1700000000},  // half to even, down
        {1700000001, 500000000, 1700000001, 1700000001500, 1700000002},  // half to even, up
        {1700000000, 500000100, 1700000000, 1700000000500, 1700000001},
        {1700000000, 999000000, 1700000000, 1700000000999, 1700000001},
    };
    for (const Case& c : cases) {
        fixedNow = At(c.seconds, c.nanoseconds);
        EXPECT_EQ(TimeDate::CurrentTimeInSecond(), c.inSecond) << c.seconds << "+" << c.nanoseconds;
        EXPECT_EQ(TimeDate::CurrentTimeInMilliseconds(), c.inMilliseconds) << c.seconds << "+" << c.nanoseconds;
        EXPECT_EQ(TimeDate::TotalSeconds(), c.total) << c.seconds << "+" << c.nanoseconds;
    }
}

TEST_F(SDKUtilClock, TomorrowIsTheNextUtcMidnight) {
    struct Case {
        std::int64_t seconds, nanoseconds, tomorrow;
    };
    // The result is the next multiple of 86400 strictly after now: 1700000000 lies in day 19675,
    // and 19676 * 86400 = 1700006400.
    const Case cases[] = {
        {1700000000, 0, 1700006400},          // 2023-11-14 22:13:20Z
        {1700006399, 999999999, 1700006400},  // the last instant of the day
        {1700006400, 0, 1700092800},          // midnight itself: the next one
        {0, 0, 86400},
    };
    for (const Case& c : cases) {
        fixedNow = At(c.seconds, c.nanoseconds);
        EXPECT_EQ(TimeDate::GetTomorrowTimestamp(), c.tomorrow) << c.seconds;
    }
}

TEST(SDKUtilDays, DayNumbersAndIntervalsAreUtcDays) {
    struct Case {
        std::int64_t first, second, interval;
    };
    // The interval is the distance between two day numbers, not the elapsed time divided by a day.
    // One second can therefore count as 1, and 86399 seconds as 0. It has no sign.
    const Case cases[] = {
        {1700006400, 1700092799, 0},  // start and end of one UTC day
        {1700092799, 1700092800, 1},  // one second across midnight
        {1700092800, 1700092799, 1},  // the other order
        {1700000000, 1700000000 + 10 * 86400, 10},
        {0, 86399, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeDate::GetDayInterval(c.first, c.second), c.interval) << c.first << " " << c.second;
        // IsSameDay has to agree with the interval in both argument orders.
        EXPECT_EQ(TimeDate::IsSameDay(c.first, c.second), c.interval == 0) << c.first << " " << c.second;
    }
    EXPECT_EQ(TimeDate::GetDayBySeconds(1700000000), 19675);
    EXPECT_EQ(TimeDate::GetDayBySeconds(86399), 0);
}

TEST(SDKUtilDurations, TokensAreReplacedAndReducedOnlyBelowALargerUnit) {
    struct Case {
        const char* format;
        std::int32_t seconds;
        const char* text;
    };
    // A unit is reduced only if the format also shows a larger one: 90061 seconds are 1 day, 1
    // hour, 1 minute and 1 second, so "%dd %hh" gives "01 01" but "%h" alone gives 25. A doubled
    // letter pads to two digits, a single one does not. In the 64-bit row, 2147484 * 1000 is just
    // above the 32-bit limit of 2147483647.
    const Case cases[] = {
        {"%hh:%mm:%ss", 3725, "01:02:05"},
        {"%dd %hh:%mm", 90061, "01 01:01"},
        {"%h:%mm", 90061, "25:01"},
        {"%mm:%ss", 3725, "62:05"},  // no hour token: minutes run past 59
        {"%d:%h", 864000, "10:0"},
        {"%dd", 863999, "09"},
        {"%dd", 864000, "10"},
        {"%d", 0, "0"},
        {"%hh:%hh", 7200, "02:02"},                // every occurrence
        {"%m:%ms", 3725, "62:62s"},                // "%m" also takes the "%m" of "%ms"
        {"%mm:%ms", 3725, "62:3725000"},           // "%ms" survives next to "%mm", unreduced without seconds
        {"%mm:%ss.%ms", 3725, "62:05.0"},          // whole seconds: no milliseconds left
        {"%ms", 2147484, "35791s"},                // without "%mm", "%ms" is read as "%m" and "s"
        {"%mm %ms", 2147484, "35791 2147484000"},  // 64-bit milliseconds past 24 days
        {"Time left", 10, "Time left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeDate::GetTimeString(c.format, c.seconds), c.text) << c.format << " " << c.seconds;
}

// Local times are read in a zone with daylight saving time, at a summer moment.
class SDKUtilLocalTime : public SDKUtilClock {
protected:
    void SetUp() override {
        SDKUtilClock::SetUp();
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // below.
        if (const char* zone = std::getenv("TZ")) savedZone = zone;
        ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        ::tzset();
        fixedNow = At(1721044800);  // 2024-07-15 12:00:00Z, summer time
    }
    // Undoes SetUp in reverse order, the zone first and then the clock.
    void TearDown() override {
        if (savedZone)
            ::setenv("TZ", savedZone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        SDKUtilClock::TearDown();
    }
    // Empty when TZ was not set at all, which TearDown must restore by removing it, not by setting
    // an empty text.
    std::optional<std::string> savedZone;
};

TEST_F(SDKUtilLocalTime, TimestampsUseTheOffsetOfTheirOwnMoment) {
    struct Case {
        double milliseconds;
        const char* format;
        const char* text;
    };
    // The offset comes from the timestamp, not from the current moment, which the fixture puts in
    // summer: the first row is noon UTC and reads 07:00, where the summer offset would give 08:00.
    const Case cases[] = {
        {1705320000000, "yyyy-MM-dd HH:mm:ss", "2024-01-15 07:00:00"},  // winter: UTC-5 even in summer
        {1721044800000, "yyyy-MM-dd HH:mm:ss", "2024-07-15 08:00:00"},  // summer: UTC-4
        {1705320000000.6, "HH:mm:ss.fff", "07:00:00.001"},              // rounded to the millisecond
        {0, "yyyy-MM-dd HH:mm", "1969-12-31 19:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeDate::GetTimeStampDateString(c.milliseconds, c.format), c.text) << c.milliseconds;
    // Without a format the date and time are written as in the first row.
    EXPECT_EQ(TimeDate::GetTimeStampDateString(1705320000000), "2024-01-15 07:00:00");

    // The result is a local time without a zone, so it is compared with local_days; the 250
    // milliseconds are kept.
    EXPECT_EQ(TimeDate::ToDateTime(1705320000250), local_days{2024y / January / 15} + 7h + 250ms);
}

TEST_F(SDKUtilLocalTime, TimestampsOutsideTheCalendarAreRefused) {
    // NaN and infinity have no integer value, and the two finite numbers lie far outside the
    // calendar: -1e17 milliseconds is about three million years before 1970.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300, -1e17})
        EXPECT_THROW(TimeDate::GetTimeStampDateString(bad), Engine::ArgumentOutOfRangeException) << bad;
    // The timestamp 0 is valid, so it is the unclosed quote in the format that is refused.
    EXPECT_THROW(TimeDate::GetTimeStampDateString(0, "'unclosed"), Engine::FormatException);
}

}  // namespace
