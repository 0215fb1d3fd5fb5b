/*
 * Gives month lengths and translates months to display names and to and from saved-key names. Both
 * tables are indexed by the numeric value of Month, so their order must follow the enum.
 * DateTimeShamsi calls DayOfMonth to build and split dates, and DayOfMonth calls back for the leap
 * year; this cannot recurse because IsLeapYear is plain arithmetic.
 */
#include "persistence/MonthExtention.hpp"

#include <array>

#include "persistence/DateTimeShamsi.hpp"
#include "ui/Strings.hpp"

namespace {

constexpr std::array<std::string_view, kMonthCount> kEnumNames = {
    "Farvardin", "Ordibehesht", "Khordad", "Tir", "Mordad", "Shahrivar",
    "Mehr",      "Aban",        "Azar",    "Dey", "Bahman", "Esfand"};

constexpr std::array<std::string_view, kMonthCount> kNameKeys = {
    Strings::Key("month.farvardin"), Strings::Key("month.ordibehesht"), Strings::Key("month.khordad"),
    Strings::Key("month.tir"),       Strings::Key("month.mordad"),      Strings::Key("month.shahrivar"),
    Strings::Key("month.mehr"),      Strings::Key("month.aban"),        Strings::Key("month.azar"),
    Strings::Key("month.dey"),       Strings::Key("month.bahman"),      Strings::Key("month.esfand")};

}  // namespace

int MonthExtention::DayOfMonth(Month month, int year) {
    const int m = static_cast<int>(month);
    if (m < 0 || m >= kMonthCount || m < 6) return 31;
    if (month != Month::Esfand) return 30;
    return DateTimeShamsi::IsLeapYear(year) ? 30 : 29;
}

const std::string& MonthExtention::Name(Month month) {
    if (!IsValid(month)) return Strings::Get("month.unnamed");
    return Strings::Get(kNameKeys[static_cast<std::size_t>(month)]);
}

std::string_view MonthExtention::EnumName(Month month) {
    return IsValid(month) ? kEnumNames[static_cast<std::size_t>(month)] : std::string_view();
}

std::optional<Month> MonthExtention::FromEnumName(std::string_view name) {
    // The match is exact and case-sensitive: "Mehr" is found at index 6 and becomes Month::Mehr,
    // while "mehr" gives none.
    for (std::size_t i = 0; i < kEnumNames.size(); ++i) {
        if (kEnumNames[i] == name) return static_cast<Month>(i);
    }
    return std::nullopt;
}
