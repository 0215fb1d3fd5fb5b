#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A reading of the local wall clock in its Gregorian parts. The game makes no
// time-zone conversion anywhere: the reading is counted as if it were UTC.
struct DateTime {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    // "YYYY-MM-DD".
    std::string DateText() const;
};

// Whole seconds since 1970-01-01 00:00:00 of the local clock, and back. Every
// saved time of the game is one of these, in 64 bits: a 32-bit count runs out
// in January 2038.
class TimeStamp {
public:
    static constexpr DateTime EPOCH{1970, 1, 1, 0, 0, 0};
    static constexpr std::int64_t kSecondsPerDay = 86400;

    static std::int64_t ToEpochTime(const DateTime& time);
    static DateTime FromEpochTime(std::int64_t epochSeconds);
    // The current reading of the running world's wall clock (the system's
    // local clock when no world runs).
    static std::int64_t NowFromEpoch();

    // Days from 1970-01-01 to a Gregorian date (negative before it).
    static std::int64_t DaysFromCivil(int year, int month, int day);
    static DateTime CivilFromDays(std::int64_t days);
    static bool IsGregorianLeapYear(int year);
    static int DaysInGregorianMonth(int year, int month);
    // Floor division: -1 s is the last second of 1969-12-31, never of 1970-01-01.
    static std::int64_t FloorDiv(std::int64_t a, std::int64_t b);

    // A calendar date written YYYY-MM-DD (midnight of it); none when the text
    // is not one or the day does not exist.
    static std::optional<DateTime> ParseDate(std::string_view text);
};
