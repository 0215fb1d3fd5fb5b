#pragma once
#include <cstdint>

namespace engine {

// Monotonic seconds since an arbitrary start; drives the frame deltas.
class IClockSource {
public:
    virtual ~IClockSource() = default;
    virtual double NowSeconds() = 0;
};

// The device's local wall clock, as whole seconds since 1970-01-01 00:00:00 of
// local time (no time-zone conversion): days, cool-downs and rewards use it.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual std::int64_t LocalEpochSeconds() = 0;
};

class SteadyClockSource final : public IClockSource {
public:
    double NowSeconds() override;
};

class SystemWallClock final : public IWallClock {
public:
    std::int64_t LocalEpochSeconds() override;
};

// Clocks that only move when told to; tests and the bot drive time with them.
class ManualClockSource final : public IClockSource {
public:
    double NowSeconds() override { return mNow; }
    void Advance(double seconds) { mNow += seconds; }

private:
    double mNow = 0.0;
};

class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(std::int64_t start = 0) : mNow(start) {}
    std::int64_t LocalEpochSeconds() override { return mNow; }
    void Set(std::int64_t seconds) { mNow = seconds; }
    void Advance(std::int64_t seconds) { mNow += seconds; }

private:
    std::int64_t mNow;
};

}  // namespace engine
