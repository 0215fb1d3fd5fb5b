// The present path through the window's real back end: a window on the display
// (run under Xvfb), its renderer as SDL opens it, each frame drawn and shown as
// the main loop does. CPU time is the whole process's (GL rasterises on worker
// threads). Skipped without a display.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/DemoScreen.hpp"
#include "bench/DemoTiles.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"

namespace {

enum class Change { Nothing, OneTile, Everything };

// driver: "" for the one the window picks itself, else SDL's render driver name.
void PresentFrame(benchmark::State& state, const char* driver, Change change) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    std::string why;
    if (!platform::sdl::DisplayAvailable(why)) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    if (*driver) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver, SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    engine::ManualClockSource clock;
    engine::ManualWallClock wall;
    engine::World world(clock, wall);
    engine::GameObject& canvas = BuildDemoScreen(world, {.tiles = 210, .texts = 22});
    clock.Advance(1.0 / 60.0);
    world.Step();
    platform::sdl::WindowOptions options;
    options.assetDir = DORANIK_ASSET_DIR;
    auto window = platform::sdl::SdlWindow::Open(options, why);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    {
        platform::sdl::text::SdlTextDrawer texts;
        window->ui().SetTextDrawer(&texts);
        DemoTiles tiles(canvas);
        auto flip = [&](std::size_t frame) { tiles.Flip(frame); };
        window->PumpEvents();
        window->Present(world);
        // Both tints of every tile once: their bakes and texts are warm.
        for (std::size_t i = 0; i < 2 * tiles.size(); ++i) {
            flip(i);
            window->Present(world);
        }
        std::size_t frame = 0;
        long long shown = 0;
        for (auto _ : state) {
            if (change == Change::OneTile) flip(frame++);
            // Forgets the kept frame, as a resize or an uncovered window does.
            if (change == Change::Everything) window->ui().SetOptions(window->ui().options());
            shown += window->Present(world) ? 1 : 0;
        }
        state.counters["shown"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
        state.SetLabel(window->rendererName());
        window->ui().SetTextDrawer(nullptr);
        window->ui().ClearCache();
    }
}

// What the window picks (on Xvfb: software, as GL there runs on the CPU).
BENCHMARK_CAPTURE(PresentFrame, Own_Unchanged, "", Change::Nothing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PresentFrame, Own_OneTileChanges, "", Change::OneTile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PresentFrame, Own_FullRedraw, "", Change::Everything)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// SDL's OpenGL renderer on the same display, for comparison.
BENCHMARK_CAPTURE(PresentFrame, OpenGL_Unchanged, "opengl", Change::Nothing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PresentFrame, OpenGL_OneTileChanges, "opengl", Change::OneTile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PresentFrame, OpenGL_FullRedraw, "opengl", Change::Everything)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
