/*
 * Prints each day from first to last inclusive in both calendars, gathering the lines in one
 * buffer; a range that runs backwards prints nothing.
 */
#include "app/CalendarCommand.hpp"

#include <string>

#include "persistence/DateTimeShamsi.hpp"

void WriteCalendar(const DateTime& from, const DateTime& to, std::FILE* out) {
    const std::int64_t first = TimeStamp::DaysFromCivil(from.Year, from.Month, from.Day);
    const std::int64_t last = TimeStamp::DaysFromCivil(to.Year, to.Month, to.Day);
    std::string text;
    text.reserve(1 << 16);
    for (std::int64_t day = first; day <= last; ++day) {
        text += TimeStamp::CivilFromDays(day).DateText();
        text += ' ';
        text += DateTimeShamsi::FromEpoch(day * TimeStamp::kSecondsPerDay).ToIsoString();
        text += '\n';
        // Flushes 64 bytes short of the reserved 65536, leaving room for the next line without
        // growing the buffer.
        if (text.size() > (1 << 16) - 64) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), out);
}
