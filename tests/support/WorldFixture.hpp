#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/World.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

namespace testsupport {

// Everything logged while it lives.
class LogCapture {
public:
    LogCapture();
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return mLines; }
    bool Contains(std::string_view fragment) const;
    bool Contains(engine::LogLevel level, std::string_view fragment) const;
    std::size_t Count(engine::LogLevel level) const;
    void Clear() { mLines.clear(); }

private:
    std::vector<Line> mLines;
    engine::Log::SinkToken mToken;
};

// 2026-03-21 12:00:00 local: a fixed, ordinary day to start tests on.
inline constexpr std::int64_t kTestEpoch = 1774094400;

// A fresh world per test: fake frame clock, fake wall clock, fixed seed, an
// in-memory preference store, and no handlers or singletons left from the
// test before.
class WorldTest : public ::testing::Test {
protected:
    WorldTest();
    ~WorldTest() override;
    // The world goes first, while the derived fixture's members that its
    // objects may point at still exist.
    void TearDown() override;

    engine::World& world() { return *mWorld; }
    engine::MemoryPreferenceStore& prefs() { return *mPrefs; }

    // One frame of dt seconds of real time.
    void Step(double dt = 1.0 / 60.0);
    void StepFrames(int frames, double dt = 1.0 / 60.0);
    // Frames of dt until at least seconds of real time have passed.
    void StepSeconds(double seconds, double dt = 1.0 / 60.0);
    // Tears the world down and builds a new one over the same store: a restart.
    void RebuildWorld();
    // Today's daily gift was collected an hour ago: a later launch opens the menu, not the gift.
    void MarkDailyRewardTaken();

    engine::ManualClockSource clock;
    engine::ManualWallClock wallClock{kTestEpoch};
    LogCapture log;

private:
    std::unique_ptr<engine::World> mWorld;
    engine::MemoryPreferenceStore* mPrefs = nullptr;
};

void ResetGlobals();
// The game's string table, read once per run.
const Strings::Table& GameStrings();
// The game's screen descriptions, checked against the build's pictures, read once per run.
const std::shared_ptr<ScreenLibrary>& GameScreens();

}  // namespace testsupport
