#pragma once
// SDKUtil::TimeDate: the SDK's clock and day arithmetic. The backend
// transport stamps and checks requests with it, the ad provider computes its
// daily reset from it, and the game logic formats times and durations.
//
// Days are UTC days: a Unix time in seconds divided by 86400, truncated.
// Local times use the process's time zone (the TZ setting) with the zone's
// offset at the instant converted, so a winter timestamp read in summer
// still shows winter time.
//
// Thread safety: every operation may be called from any thread. The clock
// override is for tests and is swapped atomically.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace DadodeZOZ::Core::SDKUtil::TimeDate {

// The Unix time now, in whole seconds (truncated).
std::int64_t CurrentTimeInSecond();
// The Unix time now, in milliseconds (truncated).
std::int64_t CurrentTimeInMilliseconds();
// Seconds since 1970-01-01 00:00:00 UTC, rounded to the nearest whole second,
// halves to even.
std::int64_t TotalSeconds();

// The local date and time of a Unix time in milliseconds.
std::chrono::local_time<std::chrono::milliseconds> ToDateTime(std::int64_t milliseconds);

// The Unix time, in whole seconds, of the next midnight UTC.
std::int64_t GetTomorrowTimestamp();

// The UTC day number of a Unix time in seconds.
std::int64_t GetDayBySeconds(std::int64_t seconds);
// The number of UTC days between the two times, in either order.
std::int64_t GetDayInterval(std::int64_t seconds1, std::int64_t seconds2);
bool IsSameDay(std::int64_t seconds1, std::int64_t seconds2);

// The Unix time `timeStamp` (milliseconds, rounded to the nearest one) as
// local time under a date pattern (yyyy, MM, dd, HH, mm, ss, fff, ... as
// Utility::Text formats date-times). Throws Engine::ArgumentOutOfRangeException
// for a time that is not finite or lies outside the years 1 to 9999, and
// Engine::FormatException for a malformed pattern.
std::string GetTimeStampDateString(double timeStamp, std::string_view format = "yyyy-MM-dd HH:mm:ss");

// A duration of whole seconds under a format of tokens, applied in this order:
//   %dd / %d   days ("0" in front below ten days for %dd)
//   %hh / %h   hours, modulo 24 when a day token is present
//   %mm / %m   minutes, modulo 60 when an hour token is present
//   %ss / %s   seconds, modulo 60 when a minute token is present
//   %ms        milliseconds (64-bit), modulo 1000 when a seconds token is present
// The two-letter tokens get a "0" in front of values up to 9. A unit whose
// larger unit is absent is not reduced: "%mm:%ss" of 3725 is "62:05". Without
// "%mm" every "%m" is replaced, so "%ms" survives only next to "%mm".
std::string GetTimeString(std::string_view format, std::int32_t seconds);

// Replaces the clock that every operation above reads; null restores the
// system clock. Tests only.
void SetNowForTests(std::chrono::system_clock::time_point (*now)());

}  // namespace DadodeZOZ::Core::SDKUtil::TimeDate
