#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/GameRoot.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "progression/UIQuestWindow.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The frame in which the quest panel opens over the menu: the real game at
// level 30, the generated art and the Farsi text drawer, on the software
// renderer at 1080 x 1920. Timed: the step that runs the panel's opening (the
// day's five lines, the star bar, the video button) and the drawing of it.
// Between two openings, untimed, the panel goes back to the menu.
void QuestWindowOpeningFrame(benchmark::State& state) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    engine::PlayerPrefs::SetInt("play", 4);
    engine::PlayerPrefs::SetInt("unlock", 30);
    {
        engine::ManualClockSource clock;
        engine::ManualWallClock wall;
        GameRoot root(clock, wall);
        if (!root.LoadContent(GameRoot::DefaultContentDirectory())) {
            state.SkipWithError(root.contentError().c_str());
            return;
        }
        root.Boot();
        engine::World& world = root.world();
        auto step = [&] {
            clock.Advance(1.0 / 60.0);
            world.Step();
        };
        for (int i = 0; i < 900 && !(UIManager::Instance() && UIManager::Instance()->loadingDone()); ++i) step();
        auto* gui = GUIManager::Instance();
        if (!gui) {
            state.SkipWithError("the play scene never opened");
            return;
        }
        std::string error;
        auto target = platform::sdl::OffscreenTarget::Create(1080, 1920, DORANIK_ASSET_DIR, error);
        if (!target) {
            state.SkipWithError(error.c_str());
            return;
        }
        platform::sdl::text::SdlTextDrawer farsi;
        target->ui().SetTextDrawer(&farsi);
        auto settle = [&](Panels panel) {
            gui->OpenPanel(panel, false);
            for (int i = 0; i < 150; ++i) {
                step();
                target->Render(world);
            }
        };
        settle(Panels::Menu);
        double stepMs = 0.0, renderMs = 0.0, firstMs = -1.0;
        for (auto _ : state) {
            gui->OpenPanel(Panels::DailyQuests, false);
            const UIQuestWindow* panel = nullptr;
            double took = 0.0;
            // The frames of the menu's closing come first; the one that shows the panel is timed.
            for (int i = 0; i < 120 && !panel; ++i) {
                const auto t0 = Clock::now();
                step();
                const double stepped = MsSince(t0);
                auto* shown = UIQuestWindow::Instance();
                const bool opened = shown && shown->gameObject().activeSelf();
                const auto t1 = Clock::now();
                target->Render(world);
                if (!opened) continue;
                const double drawn = MsSince(t1);
                panel = shown;
                stepMs += stepped;
                renderMs += drawn;
                took = stepped + drawn;
            }
            if (!panel) {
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
    engine::PlayerPrefs::Uninstall();
}

BENCHMARK(QuestWindowOpeningFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
