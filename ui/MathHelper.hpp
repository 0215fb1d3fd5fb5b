#pragma once
#include <string>

// Count-down and price texts for the screens, in plain digits 0-9; the text
// drawer shows them as Persian digits.
class MathHelper {
public:
    // "2:05':09\"", "05':07\"", "42\"": a minute mark, then the colon.
    static std::string GetTimeString(float totalSeconds);
    // "2:05:09", "5:07", "42": every count-down on screen.
    static std::string GetTimeStringWithoutTicks(float totalSeconds);
    // A price with a comma between thousands: 1,234,567.
    static std::string GetCostWithDots(float cost);
    // An integer with a comma between thousands.
    static std::string NumberSpilit(int worth);
    // A price as the shop shows it: the cost with its commas and the currency
    // after a no-break space, so a line never ends between the two.
    static std::string GetPriceText(float cost);
};
