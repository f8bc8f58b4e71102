#pragma once
// Text forms of date-times under a format specifier, with the "en-US" rules.
//
// A std::chrono::system_clock time point is an instant shown in UTC; a
// std::chrono::local_time shows its wall-clock fields as they are. Custom
// patterns use the usual letters (yyyy, MM, MMM, dd, ddd, HH, hh, mm, ss, fff,
// FFF, tt, K), ':' and '/' separators, quoted or backslash-escaped literals;
// one letter alone is a standard form (d, D, f, F, g, G, M, o, r, s, t, T, u,
// Y). No specifier means "G" ("M/d/yyyy h:mm:ss tt").
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace RovuzoVurozarur::Utility::Text {

struct CivilTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int ticks = 0;      // 100 ns units within the second, 0..9999999
    int dayOfWeek = 1;  // 0 is Sunday
    bool utc = false;
};

template <class Clock, class Duration>
CivilTime ToCivilTime(std::chrono::time_point<Clock, Duration> point, bool utc) {
    using namespace std::chrono;
    using Ticks = duration<std::int64_t, std::ratio<1, 10000000>>;
    auto dayPoint = floor<days>(point);
    year_month_day date{dayPoint};
    std::int64_t inDay = floor<Ticks>(point - dayPoint).count();
    CivilTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(inDay / 36000000000LL);
    t.minute = static_cast<int>(inDay / 600000000LL % 60);
    t.second = static_cast<int>(inDay / 10000000LL % 60);
    t.ticks = static_cast<int>(inDay % 10000000LL);
    t.dayOfWeek = static_cast<int>(weekday{dayPoint}.c_encoding());
    t.utc = utc;
    return t;
}

// Throws Engine::FormatException for an unknown standard letter, a fraction
// of more than seven digits or an unclosed quote.
void AppendDateTime(std::string& out, const CivilTime& time, std::string_view specifier);

}  // namespace RovuzoVurozarur::Utility::Text
