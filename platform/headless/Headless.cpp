/*
 * Runs the engine with silent audio and a 1080 by 1920 screen, moving a clock by fixed steps
 * rather than by real time.
 */
#include "platform/headless/Headless.hpp"

#include <memory>

#include "engine/Audio.hpp"
#include "engine/Screen.hpp"
#include "engine/ui/EventSystem.hpp"

namespace platform::headless {

void InstallNullPlatform() {
    engine::Audio::Install(std::make_unique<engine::NullAudio>());
    engine::Screen::SetScreenSize(1080, 1920);
}

void FixedStepRunner::Run(engine::World& world, int frames, double dt) {
    for (int frame = 0; frame < frames; ++frame) {
        // Clock, then input, then step: input is handled before the world steps.
        mClock.Advance(dt);
        engine::ui::EventSystem::ProcessFrameInput(world);
        world.Step();
    }
}

}  // namespace platform::headless
