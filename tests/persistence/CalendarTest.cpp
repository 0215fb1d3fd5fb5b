/*
 * Checks the Solar Hijri date type against ICU for every day in a long range, then pins chosen
 * dates, day counts and parser results by hand. Epoch seconds link the two calendars: TimeStamp
 * turns Gregorian fields into seconds and DateTimeShamsi::FromEpoch turns those into a Shamsi
 * date. Most expected values sit at year boundaries, where an error in the leap rule moves a date
 * by a day. The month name tests run in a world fixture because they read its string table and
 * wall clock.
 */
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

#include "persistence/DateTimeShamsi.hpp"
#include "persistence/MonthExtention.hpp"
#include "persistence/TimeStamp.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

// Adds no zone offset: the fields go straight to epoch seconds, so Local(1970, 1, 2) is 86400.
std::int64_t Local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return TimeStamp::ToEpochTime(DateTime{y, m, d, h, min, s});
}

struct Shamsi {
    int year;
    Month month;
    int day;
};

// The three parts are checked separately without stopping, so one wrong date shows its year, month
// and day errors together, each labelled with the case.
void ExpectDate(std::int64_t epoch, Shamsi want, const std::string& what) {
    const DateTimeShamsi got = DateTimeShamsi::FromEpoch(epoch);
    EXPECT_EQ(got.Year(), want.year) << what;
    EXPECT_EQ(got.MonthOfYear(), want.month) << what;
    EXPECT_EQ(got.Day(), want.day) << what;
}

}  // namespace

// ICU's Persian calendar is the reference: every day of 1348 (the clock's
// 1970) to 1490 must agree with it, including every Nowruz and Esfand 30.
TEST(CalendarTest, EveryDayAgreesWithIcu) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> persian(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("fa_IR@calendar=persian"), status));
    // ICU calls do nothing once the status holds an error, so one check after a group of calls
    // covers them all. Here the test must stop, because a failed creation leaves no calendar to
    // use.
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    const std::int64_t first = TimeStamp::DaysFromCivil(1970, 1, 1);
    const std::int64_t last = TimeStamp::DaysFromCivil(2112, 3, 21);
    int mismatches = 0;
    // Gives up after five mismatches, since one wrong leap year would otherwise report every day
    // of the following year.
    for (std::int64_t day = first; day <= last && mismatches < 5; ++day) {
        // Noon, so the reading is inside the day whatever ICU does with leap seconds.
        const std::int64_t epoch = day * TimeStamp::kSecondsPerDay + 12 * 3600;
        // ICU counts milliseconds as a double. Noon of day 1 is 86400 + 43200 = 129600 seconds,
        // passed as 129600000.
        persian->setTime(static_cast<UDate>(epoch) * 1000.0, status);
        const int year = persian->get(UCAL_EXTENDED_YEAR, status);
        // ICU months start at 0, as the Month enum does, so the two compare without an offset;
        // only the failure text adds 1.
        const int month = persian->get(UCAL_MONTH, status);
        const int dayOfMonth = persian->get(UCAL_DATE, status);
        const int dayOfYear = persian->get(UCAL_DAY_OF_YEAR, status);
        ASSERT_TRUE(U_SUCCESS(status));
        const DateTimeShamsi got = DateTimeShamsi::FromEpoch(epoch);
        if (got.Year() != year || static_cast<int>(got.MonthOfYear()) != month || got.Day() != dayOfMonth ||
            got.DayOfYear() != dayOfYear) {
            ++mismatches;
            ADD_FAILURE() << TimeStamp::CivilFromDays(day).DateText() << ": game " << got.ToIsoString() << " day "
                          << got.DayOfYear() << ", ICU " << year << "-" << month + 1 << "-" << dayOfMonth;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CalendarTest, LeapYearsFollowTheEquinox) {
    // The gap is usually four years but five from 1403 to 1408 and from 1436 to 1441. A plain
    // every-fourth-year rule would wrongly make 1407 and 1440 leap, which is why the list below
    // includes both.
    for (int year : {1395, 1399, 1403, 1408, 1412, 1416, 1420, 1424, 1428, 1432, 1436, 1441, 1445}) {
        EXPECT_TRUE(DateTimeShamsi::IsLeapYear(year)) << year;
        EXPECT_EQ(MonthExtention::DayOfMonth(Month::Esfand, year), 30) << year;
    }
    for (int year : {1396, 1397, 1398, 1400, 1404, 1407, 1411, 1437, 1440}) {
        EXPECT_FALSE(DateTimeShamsi::IsLeapYear(year)) << year;
        EXPECT_EQ(MonthExtention::DayOfMonth(Month::Esfand, year), 29) << year;
    }
}

// Both sides of Nowruz, the worked values of the calendar and days before the anchor.
TEST(CalendarTest, DatesOnBothSidesOfNowruz) {
    // Nowruz falls on March 20 or 21: 1404 begins on 2025-03-21, 1408 on 2029-03-20. Pairs at
    // 23:59:59 and the next midnight fix the change of year to the second.
    const struct {
        std::int64_t epoch;
        Shamsi want;
    } cases[] = {
        {Local(2017, 3, 21, 12), {1396, Month::Farvardin, 1}},
        {Local(2017, 4, 21, 9, 30), {1396, Month::Ordibehesht, 1}},
        {Local(2017, 4, 21), {1396, Month::Ordibehesht, 1}},
        {Local(2018, 3, 20, 23), {1396, Month::Esfand, 29}},
        {Local(2018, 3, 21, 0, 30), {1397, Month::Farvardin, 1}},
        {Local(2021, 3, 20, 10), {1399, Month::Esfand, 30}},
        {Local(2025, 3, 20, 23, 59, 59), {1403, Month::Esfand, 30}},
        {Local(2025, 3, 21), {1404, Month::Farvardin, 1}},
        {Local(2029, 3, 19, 23, 59, 59), {1407, Month::Esfand, 29}},
        {Local(2029, 3, 20), {1408, Month::Farvardin, 1}},
        {Local(2062, 3, 19, 23, 59, 59), {1440, Month::Esfand, 29}},
        {Local(2062, 3, 20), {1441, Month::Farvardin, 1}},
        {Local(2063, 3, 20, 23, 59, 59), {1441, Month::Esfand, 30}},
        {Local(2063, 3, 21), {1442, Month::Farvardin, 1}},
        {Local(2101, 3, 21), {1480, Month::Farvardin, 1}},
        // A clock set before 1396: an earlier date, never a negative day.
        {Local(2017, 3, 20, 23, 59, 59), {1395, Month::Esfand, 30}},
        {Local(2016, 3, 20), {1395, Month::Farvardin, 1}},
        {Local(1970, 1, 1), {1348, Month::Dey, 11}},
        {Local(1969, 12, 31, 23, 59, 59), {1348, Month::Dey, 10}},
    };
    // The label is the Gregorian day of the case, so a failure can be traced back to its row.
    for (const auto& c : cases) ExpectDate(c.epoch, c.want, TimeStamp::FromEpochTime(c.epoch).DateText());
}

TEST(CalendarTest, DayOfYearAndAddDay) {
    // Six months of 31 days make 186, so Mehr 1 is day 187.
    EXPECT_EQ(DateTimeShamsi(1402, Month::Mehr, 1, 0, 0, 0).DayOfYear(), 187);
    // 186 days, five months of 30 and Esfand 30 make 366; the common year 1404 ends one day
    // earlier.
    EXPECT_EQ(DateTimeShamsi(1403, Month::Esfand, 30, 0, 0, 0).DayOfYear(), 366);
    EXPECT_EQ(DateTimeShamsi(1404, Month::Esfand, 29, 0, 0, 0).DayOfYear(), 365);
    EXPECT_EQ(DateTimeShamsi::Base.ToEpoch(), Local(2017, 3, 21));
    // AddDay counts from Farvardin 1 of the date's year; the fraction is the time of day.
    const DateTimeShamsi added = DateTimeShamsi(1408, Month::Tir, 5, 8, 0, 0).AddDay(365.75);
    // 365 days after Farvardin 1 is day 366, which exists because 1408 is leap; 0.75 of a day is
    // 18:00. The starting Tir 5 and 08:00 have no part in the result.
    EXPECT_EQ(added.ToIsoString(), "1408-12-30");
    EXPECT_EQ(added.Hour(), 18);
    // A negative count steps back into the year before: 1396 Farvardin 1 less a day is Esfand 30
    // of the leap year 1395.
    EXPECT_EQ(DateTimeShamsi::Base.AddDay(-1).ToIsoString(), "1395-12-30");
    // From a Solar Hijri date to the clock and back, for a year of days from 1440 Bahman.
    for (std::int64_t day = Local(2062, 1, 21); day < Local(2063, 1, 21); day += 86400 + 3601) {
        // Each step is a day, an hour and a second, so the round trip is tried at shifting times
        // of day and not just at midnight.
        const DateTimeShamsi date = DateTimeShamsi::FromEpoch(day);
        EXPECT_EQ(date.ToEpoch(), day) << date.ToIsoString();
        EXPECT_EQ(DateTimeShamsi(date.Year(), date.MonthOfYear(), date.Day(), 0, 0, 0).DayOfYear(), date.DayOfYear());
    }
}

TEST(CalendarTest, EpochSecondsInSixtyFourBits) {
    EXPECT_EQ(TimeStamp::ToEpochTime({1970, 1, 2, 0, 0, 0}), 86400);
    EXPECT_EQ(TimeStamp::FromEpochTime(0), TimeStamp::EPOCH);
    // The first second a 32-bit count cannot hold, and a reading long after it.
    EXPECT_EQ(TimeStamp::ToEpochTime({2038, 1, 19, 3, 14, 8}), 2147483648LL);
    EXPECT_EQ(TimeStamp::FromEpochTime(4102444800LL), (DateTime{2100, 1, 1, 0, 0, 0}));
    // Negative seconds must round down to the earlier day; rounding toward zero would put -1 on
    // 1970-01-01.
    EXPECT_EQ(TimeStamp::FromEpochTime(-1), (DateTime{1969, 12, 31, 23, 59, 59}));
    // Covers a second before a day boundary below zero, the leap day 2000-02-29, both sides of the
    // 32-bit limit and the last second of 2199.
    for (std::int64_t t : {-86401LL, 951782400LL, 2147483647LL, 2147483648LL, 7258118399LL}) {
        EXPECT_EQ(TimeStamp::ToEpochTime(TimeStamp::FromEpochTime(t)), t) << t;
    }
    EXPECT_EQ(DateTimeShamsi::FromEpoch(TimeStamp::ToEpochTime({2040, 3, 20, 6, 7, 8})).ToIsoString(), "1419-01-01");
}

TEST(CalendarTest, ParsesOnlyRealDates) {
    EXPECT_EQ(TimeStamp::ParseDate("2024-02-29"), (DateTime{2024, 2, 29, 0, 0, 0}));
    // Each text breaks a rule: February 29 in a common year, month 13, month 0, a month without
    // its leading zero, no dashes, a trailing character, and no text.
    for (const char* bad : {"2023-02-29", "2017-13-01", "2017-00-10", "2017-3-21", "20170321", "2017-03-21x", ""}) {
        EXPECT_FALSE(TimeStamp::ParseDate(bad)) << bad;
    }
}

class MonthNameTest : public testsupport::WorldTest {};

TEST_F(MonthNameTest, FarsiNamesFromTheStringTable) {
    EXPECT_EQ(MonthExtention::Name(Month::Farvardin), "فروردین");
    EXPECT_EQ(MonthExtention::Name(Month::Esfand), "اسفند");
    // Months run from 0 to 11, so 12 is one past Esfand. It gets a placeholder name and, below, a
    // length of 31 days.
    EXPECT_EQ(MonthExtention::Name(static_cast<Month>(12)), "بی نام");
    EXPECT_EQ(MonthExtention::DayOfMonth(static_cast<Month>(12), 1403), 31);
    EXPECT_EQ(DateTimeShamsi(1403, Month::Mehr, 7, 0, 0, 0).ToString(), "7 مهر 1403");
    // Today comes from the world's wall clock.
    wallClock.Set(Local(2029, 3, 20, 8));
    EXPECT_EQ(DateTimeShamsi::Now().ToIsoString(), "1408-01-01");
}
