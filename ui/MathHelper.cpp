#include "ui/MathHelper.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/Log.hpp"
#include "ui/Strings.hpp"

namespace {

struct TimeParts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Beyond this an int of seconds overflows; no count-down in the game comes near it.
constexpr float kLongestTime = 2.0e9f;

TimeParts Split(float t) {
    if (!std::isfinite(t) || std::fabs(t) > kLongestTime) {
        engine::Log::Warning("MathHelper: time out of range, shown as 0");
        t = 0.0f;
    }
    TimeParts parts;
    if (t >= 3600.0f) {
        parts.hours = static_cast<int>(t / 3600.0f);
        t = std::fmod(t, 3600.0f);
    }
    if (t >= 60.0f) {
        parts.minutes = static_cast<int>(t / 60.0f);
        t = std::fmod(t, 60.0f);
    }
    parts.seconds = static_cast<int>(t);  // truncation: -2.5 gives -2
    return parts;
}

// Puts a comma between each group of three digits of the whole part. Only
// digits are grouped: a sign or a decimal part never gets a separator, which
// a plain walk over the characters would give ("-,123" or "12,34.5").
std::string GroupThousands(const std::string& number) {
    std::size_t begin = (!number.empty() && (number[0] == '-' || number[0] == '+')) ? 1 : 0;
    std::size_t end = number.find('.');
    if (end == std::string::npos) end = number.size();
    std::string out = number.substr(0, begin);
    std::size_t digits = end - begin;
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) out.push_back(',');
        out.push_back(number[begin + i]);
    }
    out.append(number, end, std::string::npos);
    return out;
}

}  // namespace

std::string MathHelper::GetTimeStringWithoutTicks(float totalSeconds) {
    TimeParts p = Split(totalSeconds);
    char buffer[48];
    if (p.hours > 0) std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", p.hours, p.minutes, p.seconds);
    else if (p.minutes > 0) std::snprintf(buffer, sizeof buffer, "%d:%02d", p.minutes, p.seconds);
    else std::snprintf(buffer, sizeof buffer, "%d", p.seconds);
    return buffer;
}

std::string MathHelper::GetTimeString(float totalSeconds) {
    TimeParts p = Split(totalSeconds);
    char buffer[48];
    if (p.hours > 0) std::snprintf(buffer, sizeof buffer, "%d:%02d':%02d\"", p.hours, p.minutes, p.seconds);
    else if (p.minutes > 0) std::snprintf(buffer, sizeof buffer, "%02d':%02d\"", p.minutes, p.seconds);
    else std::snprintf(buffer, sizeof buffer, "%d\"", p.seconds);
    return buffer;
}

std::string MathHelper::GetCostWithDots(float cost) {
    if (!std::isfinite(cost)) {
        engine::Log::Warning("MathHelper: price is not a number, shown as 0");
        return "0";
    }
    if (cost == 0.0f) cost = 0.0f;  // no "-0"
    // Shortest text that reads back as the same float, never in exponent form.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, cost, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        engine::Log::Warning("MathHelper: price cannot be written, shown as 0");
        return "0";
    }
    return GroupThousands(std::string(buffer, result.ptr));
}

std::string MathHelper::NumberSpilit(int worth) { return GroupThousands(std::to_string(worth)); }

std::string MathHelper::GetPriceText(float cost) { return Strings::Format("price.toman", {GetCostWithDots(cost)}); }
