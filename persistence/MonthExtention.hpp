#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "persistence/Month.hpp"

// Month lengths and names. The first six months have 31 days, the next five
// 30, and Esfand 30 in a leap year and 29 otherwise.
class MonthExtention {
public:
    // A value outside the twelve months has 31 days.
    static int DayOfMonth(Month month, int year);
    // The Farsi name, from the string table; a value outside the twelve is unnamed.
    static const std::string& Name(Month month);
    // The enumerator's name as saved keys write it ("Mehr"); empty outside the twelve.
    static std::string_view EnumName(Month month);
    static std::optional<Month> FromEnumName(std::string_view name);
    static bool IsValid(Month month) { return static_cast<int>(month) >= 0 && static_cast<int>(month) < kMonthCount; }
};
