#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Utf8.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"

namespace {

using namespace platform::sdl::text;

// Sixty characters of an ordinary line: letters, digits, Latin, brackets.
const std::string kLine = "سطح 12 از بستهٔ «Farm» (۳ از ۵) تمام شد! آفرین، ادامه بدهید!";

engine::TextStyle LineStyle() {
    engine::TextStyle style;
    style.fontSize = 48.0f;
    return style;
}

struct Fonts {
    Fonts() : set(FontPaths::Discover()), layouter(set) {}
    FontSet set;
    TextLayouter layouter;
};

Fonts& SharedFonts() {
    static Fonts* fonts = new Fonts();
    return *fonts;
}

// Bidi, fallback, line breaking and HarfBuzz shaping of every run, with no
// cache of our own in front (SDL_ttf keeps its glyphs once it has seen them).
void BM_LayoutLineCold(benchmark::State& state) {
    auto& fonts = SharedFonts();
    auto style = LineStyle();
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TextLayout layout = fonts.layouter.Layout(kLine, style, width);
        benchmark::DoNotOptimize(layout.width);
    }
    state.counters["chars"] = static_cast<double>(engine::utf8::Decode(kLine).size());
}
BENCHMARK(BM_LayoutLineCold)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

struct SoftwareTarget {
    SoftwareTarget() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

SoftwareTarget& Target() {
    static SoftwareTarget* target = new SoftwareTarget();
    return *target;
}

// Layout, rasterising and the texture upload: what a new text costs.
void BM_DrawLineCold(benchmark::State& state) {
    SdlTextDrawer drawer;
    auto style = LineStyle();
    for (auto _ : state) {
        drawer.ClearCache();
        benchmark::DoNotOptimize(drawer.Draw(Target().renderer, kLine, style, 0).texture);
    }
}
BENCHMARK(BM_DrawLineCold)->Unit(benchmark::kMicrosecond);

// The same line ringed as a button's label is (4 px): what the outline adds to a new text.
void BM_DrawOutlinedLineCold(benchmark::State& state) {
    SdlTextDrawer drawer;
    auto style = LineStyle();
    style.outlineWidth = 4.0f;
    style.outlineColor = {31, 90, 22, 255};
    for (auto _ : state) {
        drawer.ClearCache();
        benchmark::DoNotOptimize(drawer.Draw(Target().renderer, kLine, style, 0).texture);
    }
}
BENCHMARK(BM_DrawOutlinedLineCold)->Unit(benchmark::kMicrosecond);

// The same text every frame: a cache look-up.
void BM_DrawLineWarmHit(benchmark::State& state) {
    SdlTextDrawer drawer;
    auto style = LineStyle();
    drawer.Draw(Target().renderer, kLine, style, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawer.Draw(Target().renderer, kLine, style, 0).texture);
    }
}
BENCHMARK(BM_DrawLineWarmHit)->Unit(benchmark::kMicrosecond);

}  // namespace
