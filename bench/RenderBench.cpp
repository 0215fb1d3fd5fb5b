#include <benchmark/benchmark.h>

#include <SDL.h>

#include <map>
#include <string>

#include "app/DemoScreen.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "platform/sdl/Offscreen.hpp"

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

// One frame of the demo screen: 210 tiles and 30 texts at 1080 x 1920 on the software renderer.
void BM_DemoFrameSoftware(benchmark::State& state) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    engine::ManualClockSource clock;
    engine::ManualWallClock wall;
    engine::World world(clock, wall);
    BuildDemoScreen(world, {.tiles = 210, .texts = 22});  // the screen's own 8 make 30
    clock.Advance(1.0 / 60.0);
    world.Step();
    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(1080, 1920, "/nonexistent-assets", error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    WarmTextCache texts;
    target->ui().SetTextDrawer(&texts);
    auto stats = target->Render(world);  // warms the picture cache
    for (auto _ : state) {
        stats = target->Render(world);
        benchmark::ClobberMemory();
    }
    state.counters["images"] = stats.images;
    state.counters["texts"] = stats.texts;
}
BENCHMARK(BM_DemoFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {
// The same frame with and without the board's tiles: how much of it the tiles take.
void BM_DemoFrameByTileCount(benchmark::State& state) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    engine::ManualClockSource clock;
    engine::ManualWallClock wall;
    engine::World world(clock, wall);
    BuildDemoScreen(world, {.tiles = static_cast<int>(state.range(0)), .texts = 22});
    clock.Advance(1.0 / 60.0);
    world.Step();
    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(1080, 1920, "/nonexistent-assets", error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    WarmTextCache texts;
    target->ui().SetTextDrawer(&texts);
    target->Render(world);
    for (auto _ : state) target->Render(world);
}
BENCHMARK(BM_DemoFrameByTileCount)->Arg(0)->Arg(210)->Unit(benchmark::kMillisecond);

}  // namespace
