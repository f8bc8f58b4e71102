/*
 * Reads the clock, converts instants to local time and formats dates and durations. Current-time
 * functions go through Now, so a replaced clock reaches them together; the other functions work
 * purely on their arguments and, for local dates, the time zone. Instants stay in UTC until
 * ToDateTime adds the zone's offset. The clock override is the only state kept here.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/DateTimeFormat.h"

namespace DadodeZOZ::Core::SDKUtil::TimeDate {

namespace {

using namespace std::chrono;

constexpr std::int64_t kSecondsPerDay = 86400;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z in Unix milliseconds.
constexpr std::int64_t kFirstMillisecond = -62135596800000;
constexpr std::int64_t kLastMillisecond = 253402300799999;

// Null means the system clock. The release store pairs with the acquire load in Now, so data
// prepared before the swap is visible to a thread that sees the new function.
std::atomic<system_clock::time_point (*)()> nowOverride{nullptr};

system_clock::time_point Now() {
    // Loaded once, so a swap between the test and the call cannot leave a null pointer to call.
    auto now = nowOverride.load(std::memory_order_acquire);
    return now ? now() : system_clock::now();
}

// The local zone's offset from UTC at that instant (0 when the zone cannot say).
seconds LocalOffsetAt(sys_seconds instant) {
    std::time_t time = static_cast<std::time_t>(instant.time_since_epoch().count());
    std::tm local{};
    // localtime_r fills the caller's buffer, whereas localtime shares one between threads. The
    // offset in tm_gmtoff is in seconds east of UTC and includes daylight saving time.
    if (!localtime_r(&time, &local)) return seconds{0};
    return seconds{local.tm_gmtoff};
}

void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
    // The search resumes behind the inserted value, so replaced text is not scanned again. The
    // token must not be empty, or the loop would not end.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

// The caller decides on the padding, as the value's width is not looked at here.
std::string TwoDigits(std::int64_t value, bool pad) { return (pad ? "0" : "") + std::to_string(value); }

}  // namespace

std::int64_t CurrentTimeInSecond() { return floor<seconds>(Now()).time_since_epoch().count(); }

std::int64_t CurrentTimeInMilliseconds() { return floor<milliseconds>(Now()).time_since_epoch().count(); }

// Works in ticks of 100 nanoseconds with integers, avoiding floating-point error at the halves.
// 2.5 s gives 2 and 3.5 s gives 4. At 2.6 s this returns 3 while CurrentTimeInSecond returns 2.
std::int64_t TotalSeconds() {
    using Ticks = duration<std::int64_t, std::ratio<1, 10000000>>;
    constexpr std::int64_t kTicksPerSecond = 10000000;
    const std::int64_t ticks = floor<Ticks>(Now()).time_since_epoch().count();
    std::int64_t whole = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    // Division truncates toward zero, so times before 1970 are moved to a floor with a positive
    // rest: -1.5 s becomes -2 and half a second, which stays -2.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --whole;
    }
    const std::int64_t half = kTicksPerSecond / 2;
    if (rest > half || (rest == half && whole % 2 != 0)) ++whole;
    return whole;
}

local_time<milliseconds> ToDateTime(std::int64_t milliseconds) {
    // The parameter hides the duration type of the same name, hence the full std::chrono names in
    // this body.
    const sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds{milliseconds}};
    return local_time<std::chrono::milliseconds>{instant.time_since_epoch() + LocalOffsetAt(floor<seconds>(instant))};
}

std::int64_t GetTomorrowTimestamp() {
    // Flooring to the day makes the result strictly later than now: both 86400, a midnight itself,
    // and 90000 give 172800.
    const sys_days today = floor<days>(Now());
    return duration_cast<seconds>((today + days{1}).time_since_epoch()).count();
}

std::int64_t GetDayBySeconds(std::int64_t seconds) { return seconds / kSecondsPerDay; }

std::int64_t GetDayInterval(std::int64_t seconds1, std::int64_t seconds2) {
    // Counts day boundaries, not elapsed time: 86399 and 86400 are one second apart but give 1.
    return std::llabs(GetDayBySeconds(seconds1) - GetDayBySeconds(seconds2));
}

bool IsSameDay(std::int64_t seconds1, std::int64_t seconds2) { return GetDayInterval(seconds1, seconds2) == 0; }

std::string GetTimeStampDateString(double timeStamp, std::string_view format) {
    // Checked before llround, whose result is unspecified for NaN or values too large for its
    // type. Both limits are exactly representable as doubles.
    if (!std::isfinite(timeStamp) || timeStamp < static_cast<double>(kFirstMillisecond) ||
        timeStamp > static_cast<double>(kLastMillisecond))
        throw Engine::ArgumentOutOfRangeException("The time stamp is outside the years 1 to 9999.");
    std::string text;
    const auto local = ToDateTime(std::llround(timeStamp));
    RovuzoVurozarur::Utility::Text::AppendDateTime(text, RovuzoVurozarur::Utility::Text::ToCivilTime(local, false),
                                                   format);
    return text;
}

// Every unit starts as the full total and is reduced only when a larger unit was printed, so the
// blocks must run from days down. With "%hh:%mm:%ss", 3725 has 1 hour, 62 minutes cut to 2 and
// 3725 seconds cut to 5: "01:02:05".
std::string GetTimeString(std::string_view format, std::int32_t seconds) {
    std::string text(format);
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t hours = seconds / 3600;
    std::int64_t minutes = seconds / 60;
    std::int64_t secs = seconds;
    std::int64_t millis = std::int64_t{seconds} * 1000;  // 64-bit: a 32-bit product wraps past 24 days

    // The longer token is tested first because "%d" also matches the start of "%dd". The same
    // holds for the units below.
    if (text.find("%dd") != std::string::npos) {
        // 863999 is the last second of day 9, so the zero disappears at ten days.
        ReplaceAll(text, "%dd", TwoDigits(days, seconds <= 863999));
        hours %= 24;
    } else if (text.find("%d") != std::string::npos) {
        ReplaceAll(text, "%d", std::to_string(days));
        hours %= 24;
    }
    if (text.find("%hh") != std::string::npos) {
        ReplaceAll(text, "%hh", TwoDigits(hours, hours <= 9));
        minutes %= 60;
    } else if (text.find("%h") != std::string::npos) {
        ReplaceAll(text, "%h", std::to_string(hours));
        minutes %= 60;
    }
    if (text.find("%mm") != std::string::npos) {
        ReplaceAll(text, "%mm", TwoDigits(minutes, minutes <= 9));
        secs %= 60;
    } else if (text.find("%m") != std::string::npos) {
        ReplaceAll(text, "%m", std::to_string(minutes));
        secs %= 60;
    }
    if (text.find("%ss") != std::string::npos) {
        ReplaceAll(text, "%ss", TwoDigits(secs, secs <= 9));
        millis %= 1000;
    } else if (text.find("%s") != std::string::npos) {
        ReplaceAll(text, "%s", std::to_string(secs));
        millis %= 1000;
    }
    // The input has whole seconds, so after a seconds token this prints 0: "%mm:%ss.%ms" of 65 is
    // "01:05.0".
    if (text.find("ms") != std::string::npos) ReplaceAll(text, "%ms", std::to_string(millis));
    return text;
}

void SetNowForTests(system_clock::time_point (*now)()) { nowOverride.store(now, std::memory_order_release); }

}  // namespace DadodeZOZ::Core::SDKUtil::TimeDate
