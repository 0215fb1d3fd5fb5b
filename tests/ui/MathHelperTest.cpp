/*
 * Checks the exact text MathHelper makes of times, costs and whole numbers, mostly through tables
 * of input and expected string. Times and costs arrive as floats, so values that cannot be shown
 * have tests of their own, where the text falls back to zero and a warning must be logged. The
 * price test also depends on the installed game strings.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "tests/support/WorldFixture.hpp"
#include "ui/MathHelper.hpp"
#include "ui/Strings.hpp"

namespace {

// Both formats are checked against the same time. Without ticks the leading field is not padded,
// so 65 s gives 1:05, while with ticks the minutes take two digits and it becomes 01':05".
struct TimeCase {
    float seconds;
    const char* withoutTicks;
    const char* withTicks;
};

TEST(MathHelperTest, TimeStringsFollowTheSplitIntoHoursMinutesSeconds) {
    // Fractions are cut off, not rounded: 3599.9 counts as 3599 s, which is 59 * 60 + 59. Hours do
    // not wrap at a day: 100000 = 27 * 3600 + 46 * 60 + 40.
    const TimeCase cases[] = {
        {3600.0f, "1:00:00", "1:00':00\""},
        {3599.9f, "59:59", "59':59\""},
        {59.9f, "59", "59\""},
        {0.0f, "0", "0\""},
        {65.0f, "1:05", "01':05\""},
        {2 * 3600 + 5 * 60 + 9, "2:05:09", "2:05':09\""},
        {5 * 60 + 7, "5:07", "05':07\""},
        {42.0f, "42", "42\""},
        {100000.0f, "27:46:40", "27:46':40\""},
        // Negative times never reach minutes; seconds truncate towards zero.
        {-3.0f, "-3", "-3\""},
        {-2.5f, "-2", "-2\""},
        {-7200.0f, "-7200", "-7200\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MathHelper::GetTimeStringWithoutTicks(c.seconds), c.withoutTicks);
        EXPECT_EQ(MathHelper::GetTimeString(c.seconds), c.withTicks);
    }
}

TEST(MathHelperTest, TimeThatIsNoNumberOrTooLongShowsZeroAndIsLogged) {
    testsupport::LogCapture log;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
                      -1e30f}) {
        SCOPED_TRACE(bad);
        // Cleared for each value, so that a warning from an earlier one cannot satisfy the check
        // below.
        log.Clear();
        EXPECT_EQ(MathHelper::GetTimeStringWithoutTicks(bad), "0");
        EXPECT_EQ(MathHelper::GetTimeString(bad), "0\"");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "time out of range"));
    }
}

TEST(MathHelperTest, CostWithDotsGroupsThousandsWithCommas) {
    // Floats near 123456789 are 8 apart, which is why that row ends in 792. Negative zero must
    // lose its sign.
    const std::pair<float, const char*> cases[] = {
        {500.0f, "500"},
        {1000.0f, "1,000"},
        {15000.0f, "15,000"},
        {1234567.0f, "1,234,567"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {99.0f, "99"},
        {100000.0f, "100,000"},
        // The float's own value, never an exponent form.
        {123456789.0f, "123,456,792"},
        // A sign or a decimal part is never split by a separator.
        {-123.0f, "-123"},
        {-1234.0f, "-1,234"},
        {1234.5f, "1,234.5"},
    };
    for (const auto& [cost, expected] : cases) {
        SCOPED_TRACE(cost);
        EXPECT_EQ(MathHelper::GetCostWithDots(cost), expected);
    }
}

TEST(MathHelperTest, CostThatIsNoNumberShowsZeroAndIsLogged) {
    testsupport::LogCapture log;
    EXPECT_EQ(MathHelper::GetCostWithDots(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(MathHelper::GetCostWithDots(-std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST(MathHelperTest, NumberSpilitGroupsThousandsWithCommas) {
    // INT_MIN has no positive counterpart in an int, so this row guards against negating the value
    // before it is split into groups.
    const std::pair<int, const char*> cases[] = {
        {1234567, "1,234,567"}, {999, "999"},          {1000, "1,000"},
        {0, "0"},               {12, "12"},            {100000, "100,000"},
        {-999, "-999"},         {-123456, "-123,456"}, {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& [worth, expected] : cases) {
        SCOPED_TRACE(worth);
        EXPECT_EQ(MathHelper::NumberSpilit(worth), expected);
    }
}

// A line that ends between a price and its currency leaves "تومان" alone on
// the next one: the two are joined by a no-break space.
TEST(MathHelperTest, PriceTextKeepsTheCurrencyWithItsNumber) {
    Strings::Install(testsupport::GameStrings());
    const std::string price = MathHelper::GetPriceText(15000.0f);
    const std::string currency = "\u062A\u0648\u0645\u0627\u0646";
    EXPECT_EQ(price, "15,000\u00A0" + currency);
    EXPECT_EQ(MathHelper::GetPriceText(1234.5f), "1,234.5\u00A0" + currency);
    // The no-break space is the bytes C2 A0 in UTF-8, so this search can match just an ordinary
    // space, where a line could break.
    EXPECT_EQ(price.find(' '), std::string::npos);
    Strings::Install({});
}

}  // namespace
