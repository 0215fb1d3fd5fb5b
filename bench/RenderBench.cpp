#include <benchmark/benchmark.h>

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "app/DemoScreen.hpp"
#include "bench/DemoTiles.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"

namespace {

// Stands in for a warm text cache: one ready texture per string, of the size a
// line of that many characters takes. Shaping is measured by the text drawer's
// own benchmarks; this measures placing and blending the images.
class WarmTextCache : public platform::sdl::ITextDrawer {
public:
    platform::sdl::TextImage Draw(SDL_Renderer* renderer, const std::string& utf8, const engine::TextStyle& style,
                                  int maxWidthPx) override {
        auto it = mCache.find(utf8);
        if (it != mCache.end()) return it->second;
        int w = static_cast<int>(style.fontSize * 0.3f * static_cast<float>(utf8.size()));
        if (maxWidthPx > 0) w = std::min(w, maxWidthPx);
        int h = static_cast<int>(style.fontSize * 1.4f);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 40, 40, 200));
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        return mCache[utf8] = {t, std::max(w, 1), std::max(h, 1)};
    }
    void ClearCache() override {
        for (auto& [text, image] : mCache) SDL_DestroyTexture(image.texture);
        mCache.clear();
    }
    ~WarmTextCache() override { ClearCache(); }

private:
    std::map<std::string, platform::sdl::TextImage> mCache;
};

struct FrameSetup {
    bool art = false;        // the generated pictures, or the plain placeholders
    bool realText = false;   // the Farsi text drawer with its cache warm, or stand-in images
    bool changing = false;   // one tile's tint changes every frame
    bool optimised = true;   // kept layer, unblended opaque cores, culling
    bool layer = true;       // off: the whole frame is drawn every time, optimised or not
    int width = 1080, height = 1920;
};

// One frame of the demo screen: 210 tiles and 30 texts on the software renderer.
void DemoFrame(benchmark::State& state, FrameSetup setup) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    engine::ManualClockSource clock;
    engine::ManualWallClock wall;
    engine::World world(clock, wall);
    engine::GameObject& canvas = BuildDemoScreen(world, {.tiles = 210, .texts = 22});  // the screen's own 8 make 30
    clock.Advance(1.0 / 60.0);
    world.Step();
    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(setup.width, setup.height,
                                                         setup.art ? DORANIK_ASSET_DIR : "/nonexistent-assets", error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    WarmTextCache standIn;
    platform::sdl::text::SdlTextDrawer farsi;
    if (setup.realText) {
        target->ui().SetTextDrawer(&farsi);
    } else {
        target->ui().SetTextDrawer(&standIn);
    }
    target->ui().SetOptions({.retainedLayer = setup.optimised && setup.layer, .opaqueCulling = setup.optimised});
    DemoTiles tiles(canvas);
    // Both tints of every tile once, so the frames below find their pictures baked and texts drawn.
    auto flip = [&](std::size_t frame) { tiles.Flip(frame); };
    auto stats = target->Render(world);
    if (setup.changing) {
        for (std::size_t i = 0; i < 2 * tiles.size(); ++i) {
            flip(i);
            target->Render(world);
        }
    }
    std::size_t frame = 0;
    long long redrawn = 0;
    for (auto _ : state) {
        if (setup.changing) flip(frame++);
        stats = target->Render(world);
        redrawn += stats.redrawnPixels;
        benchmark::ClobberMemory();
    }
    state.counters["images"] = stats.images;
    state.counters["texts"] = stats.texts;
    state.counters["culled"] = stats.culled;
    state.counters["baked_MB"] = static_cast<double>(target->ui().pictures().bakedBytes()) / (1 << 20);
    state.counters["redrawn_px"] = benchmark::Counter(static_cast<double>(redrawn), benchmark::Counter::kAvgIterations);
    if (setup.realText) state.counters["text_misses"] = static_cast<double>(farsi.cacheMisses());
}

// The frame as it was measured first: placeholders and stand-in texts, nothing changing.
BENCHMARK_CAPTURE(DemoFrame, Placeholders_Idle, FrameSetup{})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Placeholders_OneTileChanges, FrameSetup{.changing = true})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Placeholders_FullRedraw, FrameSetup{.layer = false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Placeholders_Straightforward, FrameSetup{.optimised = false})
    ->Unit(benchmark::kMillisecond);
// The generated art and the real Farsi text drawer, its cache warm.
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_Idle, FrameSetup{.art = true, .realText = true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_OneTileChanges, FrameSetup{.art = true, .realText = true, .changing = true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_FullRedraw, FrameSetup{.art = true, .realText = true, .layer = false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_Straightforward,
                  FrameSetup{.art = true, .realText = true, .optimised = false})
    ->Unit(benchmark::kMillisecond);
// The default window's size, for reference.
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_540x960_OneTileChanges,
                  FrameSetup{.art = true, .realText = true, .changing = true, .width = 540, .height = 960})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_540x960_FullRedraw,
                  FrameSetup{.art = true, .realText = true, .layer = false, .width = 540, .height = 960})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoFrame, Art_FarsiWarm_540x960_Straightforward,
                  FrameSetup{.art = true, .realText = true, .optimised = false, .width = 540, .height = 960})
    ->Unit(benchmark::kMillisecond);

}  // namespace
