/*
 * Converts between Gregorian dates, day numbers and epoch seconds using integer arithmetic.
 * DaysFromCivil and CivilFromDays are inverses and share the same shifted calendar, so a change to
 * one needs the matching change in the other. ToEpochTime and FromEpochTime add the time of day on
 * top of them. FloorDiv keeps the remainders non-negative for dates before 1970.
 */
#include "persistence/TimeStamp.hpp"

#include <cstdio>

#include "engine/Clock.hpp"
#include "engine/World.hpp"

std::string DateTime::DateText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year, Month, Day);
    return text;
}

std::int64_t TimeStamp::FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so an inexact negative quotient is one too high: -7 / 2
    // gives -3 and becomes -4. b must not be zero.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool TimeStamp::IsGregorianLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int TimeStamp::DaysInGregorianMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
}

// Counted in 400-year eras starting on 1 March, so the leap day ends a year.
std::int64_t TimeStamp::DaysFromCivil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;                                   // 0..399
    // March counts as month 0 and February as 11; (153 * m + 2) / 5 is the days before month m, 31
    // for April and 61 for May. 1970-01-01 has y 1969, era 4, yoe 369, doy 306 and doe 135080,
    // which comes out as day 0.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // 0..365
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // 0..146096
    return era * 146097 + doe - 719468;
}

DateTime TimeStamp::CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the last term it would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the year before, so they get the year back here.
    t.Year = static_cast<int>(yoe + era * 400 + (t.Month <= 2 ? 1 : 0));
    return t;
}

std::int64_t TimeStamp::ToEpochTime(const DateTime& time) {
    // Parts are added without a range check, so an hour of 24 lands on the next day's midnight.
    return DaysFromCivil(time.Year, time.Month, time.Day) * kSecondsPerDay + time.Hour * 3600 + time.Minute * 60 +
           time.Second;
}

DateTime TimeStamp::FromEpochTime(std::int64_t epochSeconds) {
    const std::int64_t days = FloorDiv(epochSeconds, kSecondsPerDay);
    const std::int64_t rest = epochSeconds - days * kSecondsPerDay;
    DateTime t = CivilFromDays(days);
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest / 60 % 60);
    t.Second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t TimeStamp::NowFromEpoch() {
    if (auto* world = engine::World::CurrentOrNull()) return world->LocalNow();
    return engine::SystemWallClock().LocalEpochSeconds();
}

std::optional<DateTime> TimeStamp::ParseDate(std::string_view text) {
    // The exact length makes the fixed positions read below valid, and it refuses unpadded dates
    // such as "2024-2-9".
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    DateTime t;
    if (!number(0, 4, t.Year) || !number(5, 2, t.Month) || !number(8, 2, t.Day)) return std::nullopt;
    // The day limit depends on the year: "2024-02-29" passes and "2023-02-29" gives none.
    if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > DaysInGregorianMonth(t.Year, t.Month)) return std::nullopt;
    return t;
}
