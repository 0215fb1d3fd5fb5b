/*
 * Converts between local epoch seconds and Solar Hijri dates. FromDateTime and Now turn their
 * input into epoch seconds and hand it to FromEpoch, which splits it into year, month, day and
 * time; ToEpoch goes the other way. Both directions rest on FirstEpochDayOfYear, which counts from
 * one anchor day. IsLeapYear and LeapYearsThrough state the same 33-year rule in two forms, so
 * they must change together.
 */
#include "persistence/DateTimeShamsi.hpp"

#include <cmath>
#include <cstdio>

#include "persistence/MonthExtention.hpp"

namespace {

constexpr int kBaseYear = 1396;
// 33 years of the rule hold 8 leap years: 33 * 365 + 8 days.
constexpr std::int64_t kDaysPerCycle = 12053;

// Leap years among years 1..n, for any n: floor((8 n + 29) / 33).
std::int64_t LeapYearsThrough(std::int64_t n) { return TimeStamp::FloorDiv(8 * n + 29, 33); }

std::int64_t BaseEpochDay() {
    static const std::int64_t day = TimeStamp::DaysFromCivil(
        DateTimeShamsi::DateBase.Year, DateTimeShamsi::DateBase.Month, DateTimeShamsi::DateBase.Day);
    return day;
}

}  // namespace

const DateTimeShamsi DateTimeShamsi::Base{kBaseYear, Month::Farvardin, 1, 0, 0, 0};

DateTimeShamsi::DateTimeShamsi(int year, Month month, int day, int hour, int minute, int second)
    : mMonthOfYear(month), mDay(day), mYear(year), mHour(hour), mMinute(minute), mSecond(second) {
    int before = 0;
    const int m = static_cast<int>(month);
    for (int i = 0; i < m && i < kMonthCount; ++i) before += MonthExtention::DayOfMonth(static_cast<Month>(i), year);
    // For Mehr 1 the loop has added six months of 31 days, 186, so the day of the year is 187.
    mDayOfYear = before + day;
}

bool DateTimeShamsi::IsLeapYear(int year) {
    // 1403 gives 7 and is leap; 1407 gives 8 and is not. A negative year can leave a negative
    // remainder, which the next line shifts into 0..32.
    const std::int64_t r = (25 * static_cast<std::int64_t>(year) + 11) % 33;
    return (r < 0 ? r + 33 : r) < 8;
}

std::int64_t DateTimeShamsi::FirstEpochDayOfYear(int year) {
    const std::int64_t y = year;
    // For 1400 this adds 365 * 4 days and 340 - 339 leap days, 1461 days after the anchor.
    return BaseEpochDay() + 365 * (y - kBaseYear) + LeapYearsThrough(y - 1) - LeapYearsThrough(kBaseYear - 1);
}

DateTimeShamsi DateTimeShamsi::FromEpoch(std::int64_t localEpochSeconds) {
    const std::int64_t day = TimeStamp::FloorDiv(localEpochSeconds, TimeStamp::kSecondsPerDay);
    const std::int64_t seconds = localEpochSeconds - day * TimeStamp::kSecondsPerDay;
    // An estimate within a year of the answer, then settled on the year's bounds.
    int year = kBaseYear + static_cast<int>(TimeStamp::FloorDiv((day - BaseEpochDay()) * 33, kDaysPerCycle));
    while (FirstEpochDayOfYear(year) > day) --year;
    while (FirstEpochDayOfYear(year + 1) <= day) ++year;
    int rest = static_cast<int>(day - FirstEpochDayOfYear(year));
    int month = 0;
    // rest is a 0-based offset: 186 passes six months of 31 days and leaves 0, which is Mehr 1.
    // The bound on month keeps the last step at Esfand.
    while (month < kMonthCount - 1 && rest >= MonthExtention::DayOfMonth(static_cast<Month>(month), year)) {
        rest -= MonthExtention::DayOfMonth(static_cast<Month>(month), year);
        ++month;
    }
    return DateTimeShamsi(year, static_cast<Month>(month), rest + 1, static_cast<int>(seconds / 3600),
                          static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

DateTimeShamsi DateTimeShamsi::FromDateTime(const DateTime& time) { return FromEpoch(TimeStamp::ToEpochTime(time)); }

DateTimeShamsi DateTimeShamsi::Now() { return FromEpoch(TimeStamp::NowFromEpoch()); }

DateTimeShamsi DateTimeShamsi::AddDay(double totalDay) const {
    const double seconds = std::floor(totalDay * static_cast<double>(TimeStamp::kSecondsPerDay));
    // Counts from the start of the year, not from this date's own month and day: 31.5 gives
    // Ordibehesht 1 at noon.
    return FromEpoch(FirstEpochDayOfYear(mYear) * TimeStamp::kSecondsPerDay + static_cast<std::int64_t>(seconds));
}

std::string DateTimeShamsi::ToString() const {
    return std::to_string(mDay) + " " + MonthExtention::Name(mMonthOfYear) + " " + std::to_string(mYear);
}

std::string DateTimeShamsi::ToIsoString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", mYear, static_cast<int>(mMonthOfYear) + 1, mDay);
    return text;
}

std::int64_t DateTimeShamsi::EpochDay() const { return FirstEpochDayOfYear(mYear) + mDayOfYear - 1; }

std::int64_t DateTimeShamsi::ToEpoch() const {
    return EpochDay() * TimeStamp::kSecondsPerDay + mHour * 3600 + mMinute * 60 + mSecond;
}
