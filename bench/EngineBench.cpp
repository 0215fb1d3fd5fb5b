/*
 * Times a world step under load, with simulated time moved by hand 1/60 s per frame. Each Ticker
 * object gets one Update and holds one routine that stays suspended, so a frame pays for polling
 * and not for routines ending.
 */
#include <benchmark/benchmark.h>

#include "engine/Clock.hpp"
#include "engine/Object.hpp"
#include "engine/World.hpp"

namespace {

class Ticker : public engine::Behaviour {
public:
    using Behaviour::StartRoutine;
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

// At 1/60 s a frame this wait would need 6e10 frames to end.
engine::Routine WaitLong() { co_await engine::WaitForSeconds(1e9); }
// The flag is read through a reference on each check, so the caller's bool has to outlive the
// stepping.
engine::Routine WaitForFlag(const bool& flag) { co_await engine::WaitUntil([&flag] { return flag; }); }

// A busy scene: 1,000 behaviours updating and 1,000 routines waiting (half on
// time, half on a predicate), which every frame has to look at.
void BM_FrameWithThousandBehavioursAndRoutines(benchmark::State& state) {
    engine::ManualClockSource clock;
    engine::ManualWallClock wall;
    engine::World world(clock, wall);
    bool never = false;
    for (int i = 0; i < 1000; ++i) {
        auto& ticker = world.CreateObject("ticker").AddComponent<Ticker>();
        ticker.StartRoutine(i % 2 ? WaitLong() : WaitForFlag(never));
    }
    clock.Advance(1.0 / 60.0);
    world.Step();  // everything starts
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        world.Step();
    }
    state.counters["behaviours"] = static_cast<double>(world.BehaviourCount());
    state.counters["routines"] = static_cast<double>(world.scheduler().LiveCount());
}
BENCHMARK(BM_FrameWithThousandBehavioursAndRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
