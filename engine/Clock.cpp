#include "engine/Clock.hpp"

#include <chrono>
#include <ctime>

namespace engine {

double SteadyClockSource::NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemWallClock::LocalEpochSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Reading the local broken-down time back as if it were UTC gives local epoch seconds.
    return static_cast<std::int64_t>(timegm(&local));
}

}  // namespace engine
