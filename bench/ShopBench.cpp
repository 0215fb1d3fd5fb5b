#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/GameRoot.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/ui/EventSystem.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "store/ShopManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIShopWindow.hpp"
#include "ui/UIWindow.hpp"

namespace {

// The frame in which the shop opens from the header's button, with the whole
// catalogue: the real game at level 30 over the simulated market, the
// generated art and the Farsi text drawer, on the software renderer at
// 1080 x 1920. The first opening builds the list from its templates; later
// ones only show it again. Each iteration is a fresh game, so "first" is
// always a first opening.
void ShopOpeningFrame(benchmark::State& state, bool first) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(1080, 1920, DORANIK_ASSET_DIR, error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::sdl::text::SdlTextDrawer farsi;
    target->ui().SetTextDrawer(&farsi);
    double stepSeconds = 0.0;
    std::size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::PlayerPrefs::SetInt("play", 4);
        engine::PlayerPrefs::SetInt("unlock", 30);
        engine::ManualClockSource clock;
        engine::ManualWallClock wall;
        auto root = std::make_unique<GameRoot>(clock, wall);
        if (!root->LoadContent(GameRoot::DefaultContentDirectory())) {
            state.SkipWithError(root->contentError().c_str());
            return;
        }
        root->Boot();
        engine::World& world = root->world();
        auto frame = [&] {
            clock.Advance(1.0 / 60.0);
            world.Step();
        };
        for (int i = 0; i < 900 && !(UIManager::Instance() && UIManager::Instance()->loadingDone()); ++i) frame();
        for (int i = 0; i < 150; ++i) frame();
        auto* gui = GUIManager::Instance();
        UIWindow* shop = gui ? gui->Window("ShopWindow") : nullptr;
        if (!shop) {
            state.SkipWithError("no shop window");
            return;
        }
        if (!first) {
            engine::ui::EventSystem::TapPath(world, "GameUI/Header/Market");
            for (int i = 0; i < 60; ++i) frame();
            shop->Close();
            for (int i = 0; i < 30; ++i) frame();
        }
        target->Render(world);
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        engine::ui::EventSystem::TapPath(world, "GameUI/Header/Market");
        frame();
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        target->Render(world);
        benchmark::ClobberMemory();

        state.PauseTiming();
        if (auto* window = dynamic_cast<UIShopWindow*>(shop)) items = window->Items().size();
        if (!shop->IsOpen()) state.SkipWithError("the shop did not open");
        root.reset();
        engine::PlayerPrefs::Uninstall();
        state.ResumeTiming();
    }
    // The game's own share of the frame (building or showing the list); the rest is drawing.
    state.counters["step_ms"] = benchmark::Counter(stepSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["items"] = static_cast<double>(items);
}

BENCHMARK_CAPTURE(ShopOpeningFrame, First, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(ShopOpeningFrame, Again, false)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
