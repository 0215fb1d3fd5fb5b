#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BootedBenchGame.hpp"
#include "progression/UIQuestWindow.hpp"
#include "ui/GUIManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The frame in which the quest panel opens over the menu, at level 30. Timed:
// the step that runs the panel's opening (the day's five lines, the star bar,
// the video button) and the drawing of it. Between two openings, untimed, the
// panel goes back to the menu.
void QuestWindowOpeningFrame(benchmark::State& state) {
    BootedBenchGame game(30);
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    auto* gui = GUIManager::Instance();
    auto settle = [&](Panels panel) {
        gui->OpenPanel(panel, false);
        for (int i = 0; i < 150; ++i) {
            game.Step();
            game.Render();
        }
    };
    settle(Panels::Menu);
    double stepMs = 0.0, renderMs = 0.0, firstMs = -1.0;
    for (auto _ : state) {
        gui->OpenPanel(Panels::DailyQuests, false);
        bool opened = false;
        double took = 0.0;
        // The frames of the menu's closing come first; the one that shows the panel is timed.
        for (int i = 0; i < 120 && !opened; ++i) {
            const auto t0 = Clock::now();
            game.Step();
            const double stepped = MsSince(t0);
            const auto* panel = UIQuestWindow::Instance();
            opened = panel && panel->gameObject().activeSelf();
            const auto t1 = Clock::now();
            game.Render();
            if (!opened) continue;
            const double drawn = MsSince(t1);
            stepMs += stepped;
            renderMs += drawn;
            took = stepped + drawn;
        }
        if (!opened) {
            state.SkipWithError("the quest panel never opened");
            break;
        }
        if (firstMs < 0) firstMs = took;
        state.SetIterationTime(took / 1000.0);
        settle(Panels::Menu);
    }
    state.counters["step_ms"] = benchmark::Counter(stepMs, benchmark::Counter::kAvgIterations);
    state.counters["render_ms"] = benchmark::Counter(renderMs, benchmark::Counter::kAvgIterations);
    // The very first opening, before any of its texts were shaped and drawn.
    state.counters["first_ms"] = firstMs;
}

BENCHMARK(QuestWindowOpeningFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
