#pragma once
#include "engine/Clock.hpp"
#include "engine/World.hpp"

namespace platform::headless {

// No window and no sound: the null audio back end and a phone-sized screen
// (the reference space), so managers that read the screen behave as on a device.
void InstallNullPlatform();

// Steps a world on a frame clock of its own: quick and repeatable whatever the machine.
class FixedStepRunner {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    engine::IClockSource& clock() { return mClock; }
    void Run(engine::World& world, int frames, double dt = kFrame);

private:
    engine::ManualClockSource mClock;
};

}  // namespace platform::headless
