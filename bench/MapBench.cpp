#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/BootedBenchGame.hpp"
#include "core/UIStagePanel.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "ui/GUIManager.hpp"

namespace {

// One frame of the level map while it scrolls: the real game at level 600,
// the generated art and the Farsi text drawer, on the software renderer at
// 1080 x 1920. Every frame moves the map by `step` units, as a fling or a
// drag does, so rows leave and enter and their views are handed on.
void MapScrollFrame(benchmark::State& state, float step) {
    BootedBenchGame game(600, [] {
        for (int i = 0; i < 599; ++i) engine::PlayerPrefs::SetInt("StarOfLevel" + std::to_string(i), 1 + i % 3);
    });
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    GUIManager::Instance()->OpenPanel(Panels::StageMenu, false);
    for (int i = 0; i < 30; ++i) game.Step();
    auto* map = UIStagePanel::Instance();
    if (!map || !map->Map) {
        state.SkipWithError("no level map");
        return;
    }
    game.Render();
    float direction = 1.0f;
    platform::sdl::UiRenderer::Stats stats;
    double stepSeconds = 0.0;
    for (auto _ : state) {
        float next = map->Map->offset() + direction * step;
        if (next >= map->Map->maxOffset() || next <= 0.0f) direction = -direction;
        const auto t0 = std::chrono::steady_clock::now();
        map->Map->SetOffset(next);
        game.Step();
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stats = game.Render();
        benchmark::ClobberMemory();
    }
    // The game's own share of the frame (binding views, layouts, behaviours); the rest is drawing.
    state.counters["step_ms"] = benchmark::Counter(stepSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["images"] = stats.images;
    state.counters["texts"] = stats.texts;
    state.counters["views"] = static_cast<double>(map->buttons().size());
    state.counters["redrawn_px"] = static_cast<double>(stats.redrawnPixels);
}

BENCHMARK_CAPTURE(MapScrollFrame, Drag_12px, 12.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapScrollFrame, Fling_60px, 60.0f)->Unit(benchmark::kMillisecond);
// The map at rest, for the floor under the figures above.
BENCHMARK_CAPTURE(MapScrollFrame, Still, 0.0f)->Unit(benchmark::kMillisecond);

}  // namespace
