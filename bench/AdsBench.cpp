#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "ads/AdManager.hpp"
#include "ads/BrimoxAdsControler.hpp"
#include "ads/UIBrimoxInterstialBanner.hpp"
#include "app/GameRoot.hpp"
#include "engine/Clock.hpp"
#include "engine/Http.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/TextShaper.hpp"
#include "platform/curl/CurlHttpClient.hpp"
#include "platform/headless/Headless.hpp"
#include "platform/sdl/text/FriBidiTextShaper.hpp"

namespace {

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Game {
    engine::ManualClockSource clock;
    engine::ManualWallClock wall{1774094400};
    std::unique_ptr<GameRoot> root;
    explicit Game(const char* adSettings) {
        engine::Log::SetStderrThreshold(engine::LogLevel::Error);
        platform::headless::InstallNullPlatform();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::TextShaper::Install(std::make_unique<platform::sdl::text::FriBidiTextShaper>());
        engine::Http::Install(std::make_shared<platform::CurlHttpClient>());
        root = std::make_unique<GameRoot>(clock, wall);
        root->SetAds({{}, adSettings, {}, false});
        if (!root->LoadContent(GameRoot::DefaultContentDirectory())) return;
        root->Boot();
    }
    ~Game() {
        root.reset();
        engine::Http::Uninstall();
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        root->world().Step();
    }
};

// Game seconds from asking for a rewarded video to its arrival, with the
// simulator's defaults (the answer waits its delay, then the next frame).
void PrepareToAvailable(benchmark::State& state) {
    Game game("");
    for (int i = 0; i < 120; ++i) game.Frame();
    double seconds = 0;
    for (auto _ : state) {
        bool arrived = false;
        auto token = AdManager::OnAdAvailable.Subscribe([&](AdZoneType z) { arrived |= z == AdZoneType::LastChance; });
        const double start = game.clock.NowSeconds();
        AdManager::PrepareAdd(AdZoneType::LastChance);
        while (!arrived) game.Frame();
        seconds = game.clock.NowSeconds() - start;
    }
    state.counters["prepare_to_available_s"] = seconds;
}
BENCHMARK(PrepareToAvailable)->Iterations(20)->Unit(benchmark::kMillisecond);

// 500 house interstitials shown and closed in one process: resident memory
// before and after (the networks fill nothing, so each is a house one).
void FiveHundredInterstitials(benchmark::State& state) {
    Game game("fill=0,delay=0.05");
    auto* house = BrimoxAdsControler::Instance();
    for (int i = 0; i < 60 * 20 && !(house && house->IsBannerDownloaded()); ++i) {
        ::usleep(5000);
        game.Frame();
    }
    if (!house || house->InterstialBanners.empty()) {
        state.SkipWithError("no house interstitials downloaded");
        return;
    }
    auto showOne = [&] {
        AdManager::PrepareAdd(AdZoneType::Interstitial);
        for (int f = 0; f < 6; ++f) game.Frame();
        AdManager::ShowAdd(AdZoneType::Interstitial, nullptr, nullptr);
        for (int f = 0; f < 70; ++f) game.Frame();
        if (auto* screen = house->Screen()) screen->Hide();
    };
    for (int i = 0; i < 20; ++i) showOne();  // warm up caches and pools
    const long before = ResidentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) showOne();
    }
    const long after = ResidentKilobytes();
    state.counters["rss_before_kb"] = static_cast<double>(before);
    state.counters["rss_after_kb"] = static_cast<double>(after);
    state.counters["shown"] = AdManager::Instance() ? AdManager::Instance()->WatchedCount(AdZoneType::Interstitial) : 0;
}
BENCHMARK(FiveHundredInterstitials)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
