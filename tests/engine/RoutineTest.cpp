/*
 * Drives coroutines hosted by a behaviour through a manually stepped world and checks when each
 * one starts, resumes and ends. A routine runs up to its first wait inside StartRoutine; after
 * that the frames of its owner's world move it on, until it finishes, throws, is stopped or loses
 * its owner. Most routines report through counters or a trace passed by reference, so expected
 * values count the eager first run plus one resume per frame. The scheduler's live count shows
 * whether stopped routines were really released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "tests/support/Waits.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;

namespace {

// A behaviour that only hosts routines.
class Host : public Behaviour {
public:
    using Behaviour::StartRoutine;
};

class RoutineTest : public testsupport::WorldTest {
protected:
    // Creates the host on first use and then returns the same one, so all routines a test starts
    // through it share one owner.
    Host& host() {
        if (!mHost) mHost = &world().CreateObject("host").AddComponent<Host>();
        return *mHost;
    }
    std::vector<std::string> trace;

private:
    Host* mHost = nullptr;
};

// The trace outlives each suspension because the routine holds a reference to the fixture's
// vector, not to a local of the test.
Routine Steps(std::vector<std::string>& trace) {
    trace.push_back("first");
    co_await NextFrame{};
    trace.push_back("second");
    co_await NextFrame{};
    trace.push_back("third");
}

TEST_F(RoutineTest, StartsEagerlyAndResumesOncePerFrame) {
    host().StartRoutine(Steps(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    Step();
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(host().RunningRoutineCount(), 0u);
}

using testsupport::WaitGame;
using testsupport::WaitReal;

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    bool gameDone = false, realDone = false;
    host().StartRoutine(WaitGame(gameDone, 1.0));
    host().StartRoutine(WaitReal(realDone, 1.0));
    world().time().setTimeScale(0.0f);
    // With the scale at zero these 5 s add nothing to game time, so the full 1.0 s game wait is
    // still ahead when the scale returns to one.
    StepSeconds(5.0, 0.1);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    world().time().setTimeScale(1.0f);
    StepSeconds(0.9, 0.1);
    EXPECT_FALSE(gameDone) << "only 0.9 s of game time have passed";
    StepSeconds(0.2, 0.1);
    EXPECT_TRUE(gameDone);
}

TEST_F(RoutineTest, HalfTimeScaleDoublesAGameWait) {
    bool done = false;
    host().StartRoutine(WaitGame(done, 1.0));
    world().time().setTimeScale(0.5f);
    // 1.9 s at half scale are 0.95 s of game time, just short of the wait; 0.2 s more bring it to
    // 1.05 s.
    StepSeconds(1.9, 0.1);
    EXPECT_FALSE(done);
    StepSeconds(0.2, 0.1);
    EXPECT_TRUE(done);
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwnerDisabledOrDestroyed) {
    int ticks = 0;
    host().StartRoutine(Forever(ticks));
    Step();
    // One tick comes from the eager start and one from the frame.
    EXPECT_EQ(ticks, 2);
    host().SetEnabled(false);
    StepFrames(3);
    EXPECT_EQ(ticks, 2) << "disabling stops the routine for good";
    host().SetEnabled(true);
    StepFrames(3);
    EXPECT_EQ(ticks, 2);

    int otherTicks = 0;
    auto& other = world().CreateObject("other").AddComponent<Host>();
    other.StartRoutine(Forever(otherTicks));
    world().Destroy(other.gameObject());
    StepFrames(3);
    // The owner was destroyed before the next frame, so just the eager tick happened.
    EXPECT_EQ(otherTicks, 1);
    EXPECT_EQ(world().scheduler().LiveCount(), 0u);

    int hiddenTicks = 0;
    auto& parent = world().CreateObject("parent");
    auto& child = world().CreateObject("child", &parent).AddComponent<Host>();
    child.StartRoutine(Forever(hiddenTicks));
    parent.SetActive(false);
    StepFrames(2);
    EXPECT_EQ(hiddenTicks, 1) << "deactivating a parent stops its children's routines";
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    int a = 0, b = 0;
    RoutineId first = host().StartRoutine(Forever(a));
    host().StartRoutine(Forever(b));
    host().StopRoutine(first);
    StepFrames(2);
    EXPECT_EQ(a, 1);
    // One eager tick and two frames make three, while the stopped routine keeps its eager tick
    // alone.
    EXPECT_EQ(b, 3);
}

// With frames at zero the loop never suspends, so the child runs from start to end within the
// parent's await.
Routine Child(std::vector<std::string>& trace, int frames) {
    trace.push_back("child start");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    trace.push_back("child end");
}

Routine Parent(std::vector<std::string>& trace, int childFrames) {
    trace.push_back("parent start");
    co_await Child(trace, childFrames);
    trace.push_back("parent after child");
}

TEST_F(RoutineTest, AwaitingARoutineGoesOnInTheFrameItFinishes) {
    host().StartRoutine(Parent(trace, 2));
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}));
    Step();
    // The child has served one of its two waits, so neither routine has anything new to report.
    EXPECT_EQ(trace.size(), 2u);
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));

    trace.clear();
    host().StartRoutine(Parent(trace, 0));
    EXPECT_EQ(trace.back(), "parent after child") << "a child that finishes at once does not cost a frame";
}

TEST_F(RoutineTest, StoppingTheParentStopsTheChild) {
    RoutineId id = host().StartRoutine(Parent(trace, 3));
    Step();
    host().StopRoutine(id);
    StepFrames(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}));
    EXPECT_EQ(world().scheduler().LiveCount(), 0u);
}

Routine Until(bool& flag, bool& done) {
    // The predicate captures by reference, so it sees later changes to the caller's flag; that
    // flag must outlive the wait.
    co_await WaitUntil([&] { return flag; });
    done = true;
}
Routine While(bool& flag, bool& done) {
    co_await WaitWhile([&] { return flag; });
    done = true;
}

TEST_F(RoutineTest, PredicateWaits) {
    bool flag = false, untilDone = false, whileDone = false;
    host().StartRoutine(Until(flag, untilDone));
    bool holding = true;
    host().StartRoutine(While(holding, whileDone));
    StepFrames(3);
    EXPECT_FALSE(untilDone);
    EXPECT_FALSE(whileDone);
    flag = true;
    holding = false;
    Step();
    EXPECT_TRUE(untilDone);
    EXPECT_TRUE(whileDone);

    bool already = true, doneAtOnce = false;
    host().StartRoutine(Until(already, doneAtOnce));
    EXPECT_TRUE(doneAtOnce) << "a predicate that already holds does not wait";
}

// Records where in the frame things happen.
class FrameProbe : public Behaviour {
public:
    // Must be set in the setup callback of AddComponentWith, because Update and LateUpdate use it
    // without a null check.
    std::vector<std::string>* trace = nullptr;
    using Behaviour::StartRoutine;

protected:
    void Update() override { trace->push_back("update"); }
    void LateUpdate() override { trace->push_back("late"); }
};

Routine EndOfFrameOnce(std::vector<std::string>& trace) {
    co_await EndOfFrame{};
    trace.push_back("end of frame");
    co_await NextFrame{};
    trace.push_back("next frame routine");
}

TEST_F(RoutineTest, FramePhasesRunInOrder) {
    auto& probe = world().CreateObject("probe").AddComponentWith<FrameProbe>([&](FrameProbe& p) { p.trace = &trace; });
    world().onRender = [&] { trace.push_back("render"); };
    Step();  // the probe starts
    trace.clear();
    // Started between frames, the routine reaches its first wait at once and writes nothing until
    // the coming frame has rendered.
    probe.StartRoutine(EndOfFrameOnce(trace));
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "late", "render", "end of frame"}));
    trace.clear();
    Step();
    // The wait for the next frame began at the end of the last one, and it resumes between Update
    // and LateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "next frame routine", "late", "render"}));
}

Routine StopsItsOwner(Host& owner, int& ticks) {
    ++ticks;
    co_await NextFrame{};
    ++ticks;
    owner.StopAllRoutines();  // its own frame: must not be destroyed while it runs
    ++ticks;
    co_await NextFrame{};
    ++ticks;
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    int ticks = 0;
    host().StartRoutine(StopsItsOwner(host(), ticks));
    StepFrames(3);
    // One tick at the start and two around StopAllRoutines. The code after the stop still runs up
    // to the next wait, and the fourth tick is never reached.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world().scheduler().LiveCount(), 0u);
}

Routine Throws(int& ticks) {
    ++ticks;
    co_await NextFrame{};
    // Thrown after a suspension, so the exception surfaces while a frame resumes the routine and
    // not inside StartRoutine.
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineWithALogLine) {
    int ticks = 0, other = 0;
    host().StartRoutine(Throws(ticks));
    host().StartRoutine(Forever(other));
    StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    // One eager tick and two frames: the throw cost the other routine no resume, neither in that
    // frame nor in the next.
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyStarted) {
    std::vector<std::string> order;
    // Captures nothing on purpose to its parameters: captures of a coroutine lambda live in the
    // closure, while parameters are kept in the coroutine. The tag comes by value because the
    // string made for the call is gone before the routine resumes.
    auto tagged = [](std::vector<std::string>& out, std::string tag) -> Routine {
        co_await NextFrame{};
        out.push_back(tag);
    };
    for (const char* tag : {"a", "b", "c", "d"}) host().StartRoutine(tagged(order, tag));
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Two worlds side by side (tests, tools): whichever was made or stepped last
// is current, yet a behaviour's routine runs on its own world's clock and
// frames, and outlives the other world.
TEST_F(RoutineTest, ARoutineRunsInItsOwnersWorldWhicheverWorldIsCurrent) {
    Host& mine = host();
    // Moves this world's time well ahead of the new world's, so a wait measured on the wrong clock
    // would show.
    StepSeconds(10.0);
    bool waited = false;
    engine::ManualClockSource otherClock;
    engine::ManualWallClock otherWall;
    {
        World other(otherClock, otherWall);  // current from here on
        mine.StartRoutine(WaitGame(waited, 0.5));
        mine.StartRoutine(Parent(trace, 2));
        EXPECT_EQ(other.scheduler().LiveCount(), 0u);
        // 120 frames are 2 s, four times the game wait and far more than the two frames the child
        // needs, so a routine tied to the wrong world would have finished.
        for (int i = 0; i < 120; ++i) {
            otherClock.Advance(1.0 / 60.0);
            other.Step();
        }
        EXPECT_FALSE(waited) << "the other world's time moved it";
        EXPECT_EQ(trace.size(), 2u) << "the other world's frames moved it";
    }
    StepSeconds(0.4);
    EXPECT_FALSE(waited) << "half a second of its own world's time, not of the other's";
    EXPECT_EQ(trace.back(), "parent after child") << "the awaited child came along";
    // Together with the 0.4 s before, 0.6 s have passed on the owner's world, which is beyond the
    // 0.5 s wait.
    StepSeconds(0.2);
    EXPECT_TRUE(waited);
    EXPECT_EQ(mine.RunningRoutineCount(), 0u);
}

}  // namespace
