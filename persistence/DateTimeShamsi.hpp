#pragma once
#include <compare>
#include <cstdint>
#include <string>

#include "persistence/Month.hpp"
#include "persistence/TimeStamp.hpp"

// A Solar Hijri date and time of day, as the daily challenge counts its days.
//
// The leap years follow the 33-year arithmetic rule: year Y is leap when
// (25 Y + 11) mod 33 is below 8. It keeps Nowruz on the day of the vernal
// equinox in Tehran for every year the game will see (1395, 1399, 1403, 1408,
// 1412 ... 1436, 1441 are leap; 1407 is not), where "every fourth year" drifts
// a day off from 1408 on. Dates are counted from 1396 Farvardin 1 =
// 2017-03-21, in both directions: a clock set years back still gets its true
// date.
class DateTimeShamsi {
public:
    // DayOfYear is derived from the month and day.
    DateTimeShamsi(int year, Month month, int day, int hour, int minute, int second);

    int DayOfYear() const { return mDayOfYear; }  // 1-based
    Month MonthOfYear() const { return mMonthOfYear; }
    int Day() const { return mDay; }  // 1-based
    int Year() const { return mYear; }
    int Hour() const { return mHour; }
    int Minute() const { return mMinute; }
    int Second() const { return mSecond; }

    // Today on the running world's wall clock.
    static DateTimeShamsi Now();
    // The date of a local epoch reading.
    static DateTimeShamsi FromEpoch(std::int64_t localEpochSeconds);
    static DateTimeShamsi FromDateTime(const DateTime& time);

    // The anchor: 1396 Farvardin 1, 00:00:00, which is DateBase on the Gregorian calendar.
    static const DateTimeShamsi Base;
    static constexpr DateTime DateBase{2017, 3, 21, 0, 0, 0};

    // The date `totalDay` days after Farvardin 1 of this date's year; the
    // fraction of a day is the time of day (0.5 is noon).
    DateTimeShamsi AddDay(double totalDay) const;

    // "<day> <month name> <year>", logical order; the text drawer lays it out right to left.
    std::string ToString() const;
    // "Y-MM-DD", the form support and the calendar command write.
    std::string ToIsoString() const;

    // The local epoch reading of this date and time, and its day count since 1970-01-01.
    std::int64_t ToEpoch() const;
    std::int64_t EpochDay() const;

    static bool IsLeapYear(int year);
    static int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }
    // Days from 1970-01-01 to Farvardin 1 of the year.
    static std::int64_t FirstEpochDayOfYear(int year);

    friend bool operator==(const DateTimeShamsi&, const DateTimeShamsi&) = default;

private:
    int mDayOfYear = 1;
    Month mMonthOfYear = Month::Farvardin;
    int mDay = 1;
    int mYear = 1396;
    int mHour = 0;
    int mMinute = 0;
    int mSecond = 0;
};
