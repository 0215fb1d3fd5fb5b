#pragma once
#include <cstdio>

#include "persistence/TimeStamp.hpp"

// `doranik --calendar FROM TO`: one line per day, "YYYY-MM-DD Y-MM-DD", the
// Gregorian date and the game's Solar Hijri date of it, for support to check
// what day the game believes a player's clock is on.
void WriteCalendar(const DateTime& from, const DateTime& to, std::FILE* out);
