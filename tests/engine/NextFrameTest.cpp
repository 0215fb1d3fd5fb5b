#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/World.hpp"
#include "tests/support/Waits.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

class Host : public Behaviour {
public:
    using Behaviour::StartRoutine;
};

// Asks for frames the way a moving view does: at once while it moves, else at a time.
class Asker : public Behaviour {
public:
    enum class Ask { Nothing, AtOnce, GameTime, RealTime, LocalTime } ask = Ask::Nothing;
    double at = 0.0;
    int updates = 0;

protected:
    void Update() override {
        ++updates;
        switch (ask) {
            case Ask::Nothing: break;
            case Ask::AtOnce: world().WantNextFrame(); break;
            case Ask::GameTime: world().WantFrameAtGameTime(at); break;
            case Ask::RealTime: world().WantFrameAtRealTime(at); break;
            case Ask::LocalTime: world().WantFrameAtLocalTime(static_cast<std::int64_t>(at)); break;
        }
    }
};

class NextFrameTest : public testsupport::WorldTest {
protected:
    Host& host() {
        if (!mHost) mHost = &world().CreateObject("host").AddComponent<Host>();
        return *mHost;
    }
    // Sleeps as the window's loop does: the clock jumps straight to the due time.
    void SleepUntilDue() {
        const double wait = world().SecondsUntilNextFrame();
        ASSERT_TRUE(std::isfinite(wait));
        clock.Advance(wait);
        Step(0.0);
    }
    double Wait() { return world().SecondsUntilNextFrame(); }

private:
    Host* mHost = nullptr;
};

using testsupport::WaitGame;
using testsupport::WaitReal;
Routine EveryFrame(int& frames) {
    for (;;) {
        ++frames;
        co_await NextFrame{};
    }
}

TEST_F(NextFrameTest, AWorldWithNothingToDoWantsNoFrameUntilInput) {
    host();
    // Its behaviour starts in the next frame, so that one is wanted.
    EXPECT_EQ(Wait(), 0.0);
    Step();
    EXPECT_EQ(world().NextFrameDue(), kNever);
    // A behaviour created disabled never starts, and does not keep the world awake.
    world().CreateObject("later").AddComponent<Asker>().SetEnabled(false);
    Step();
    EXPECT_EQ(world().NextFrameDue(), kNever);
}

TEST_F(NextFrameTest, WaitingRoutinesSetTheDueTimeByTheirClockAndTheTimeScale) {
    bool game = false, real = false;
    host().StartRoutine(WaitGame(game, 2.0));
    host().StartRoutine(WaitReal(real, 3.0));
    Step();
    const double start = clock.NowSeconds();
    EXPECT_NEAR(world().NextFrameDue() - start, 2.0 - 1.0 / 60.0, 1e-9);
    Time::SetTimeScale(0.5f);  // game seconds now take twice as long
    EXPECT_NEAR(world().NextFrameDue() - start, 3.0 - 1.0 / 60.0, 1e-9);
    Time::SetTimeScale(0.0f);  // frozen: only the real-time wait counts
    EXPECT_NEAR(world().NextFrameDue() - start, 3.0 - 1.0 / 60.0, 1e-9);
    SleepUntilDue();
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    EXPECT_EQ(world().NextFrameDue(), kNever);
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(Wait(), 2.0 - 1.0 / 60.0, 1e-9);
}

TEST_F(NextFrameTest, AFrameWaitOrAPendingStartIsDueAtOnce) {
    int frames = 0;
    host().StartRoutine(EveryFrame(frames));
    Step();
    EXPECT_EQ(Wait(), 0.0);
    world().CreateObject("new").AddComponent<Asker>();
    EXPECT_EQ(Wait(), 0.0);
}

// A sleep is time nobody wanted a frame in: it counts in full, so game and real
// time stay exact and a 5 s wait wakes after 5 s, not after 5 s of 1/3 s frames.
TEST_F(NextFrameTest, TimeStaysExactAcrossASleepWhileAStallIsStillClamped) {
    bool real = false, game = false;
    host().StartRoutine(WaitReal(real, 5.0));
    host().StartRoutine(WaitGame(game, 8.0));
    Step();
    const double real0 = Time::RealTime(), game0 = Time::GameTime();
    SleepUntilDue();
    EXPECT_TRUE(real);
    EXPECT_NEAR(Time::RealTime() - real0, 5.0 - 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(Time::GameTime() - game0, 5.0 - 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(Time::DeltaTime(), 5.0 - 1.0 / 60.0, 1e-6);

    // Input in the middle of the next sleep: the frame it brings has the exact delta.
    clock.Advance(1.25);
    Step(0.0);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.25, 1e-6);
    EXPECT_FALSE(game);

    // Woken late: the time up to the due moment counts, the lateness is clamped.
    const double before = Time::GameTime();
    const double toDue = Wait();
    clock.Advance(toDue + 10.0);
    Step(0.0);
    EXPECT_TRUE(game);
    EXPECT_NEAR(Time::GameTime() - before, toDue + Time::Current().maximumDeltaTime(), 1e-5);

    // A frame that was wanted at once and came 10 s late is a stall: clamped as ever.
    int frames = 0;
    host().StartRoutine(EveryFrame(frames));
    Step();
    clock.Advance(10.0);
    Step(0.0);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), Time::Current().maximumDeltaTime(), 1e-6);
}

TEST_F(NextFrameTest, BehavioursAskForTheirFramesAndTheAskLastsOneFrame) {
    auto& asker = world().CreateObject("asker").AddComponent<Asker>();
    Step();
    struct Case {
        Asker::Ask ask;
        double at;  // on the asked clock, from now
        double wait;
    };
    wallClock.Set(1000);
    const Case cases[] = {
        {Asker::Ask::AtOnce, 0.0, 0.0},
        {Asker::Ask::GameTime, 1.5, 1.5},
        {Asker::Ask::RealTime, 0.75, 0.75},
        {Asker::Ask::LocalTime, 30.0, 30.0},
    };
    for (const Case& c : cases) {
        asker.ask = c.ask;
        asker.at = c.ask == Asker::Ask::GameTime   ? Time::GameTime() + 1.0 / 60.0 + c.at
                   : c.ask == Asker::Ask::RealTime ? Time::RealTime() + 1.0 / 60.0 + c.at
                                                   : static_cast<double>(wallClock.LocalEpochSeconds()) + c.at;
        Step();
        EXPECT_NEAR(Wait(), c.wait, 1e-9) << static_cast<int>(c.ask);
        asker.ask = Asker::Ask::Nothing;
        Step();
        EXPECT_EQ(world().NextFrameDue(), kNever) << static_cast<int>(c.ask);
    }
    // Game time frozen: an ask on game time waits for it to run again.
    asker.ask = Asker::Ask::GameTime;
    asker.at = Time::GameTime() + 1.0;
    Time::SetTimeScale(0.0f);
    Step();
    EXPECT_EQ(world().NextFrameDue(), kNever);
}

}  // namespace
