/*
 * Measures the advertising code inside a real game that runs without a window: the wait for a
 * rewarded video, memory growth over many interstitials, and the cost of a frame while a video
 * plays. Each benchmark creates its own Game, which installs the platform services, boots the game
 * and then moves only when Frame is called. Game time is therefore counted in frames and does not
 * depend on the machine, while downloads and the reported benchmark times run on real time. Setup
 * that fails is reported with SkipWithError where it is checked.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ads/AdManager.hpp"
#include "ads/BrimoxAdsControler.hpp"
#include "ads/UIAdPlayback.hpp"
#include "ads/UIBrimoxInterstialBanner.hpp"
#include "app/GameRoot.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "engine/Clock.hpp"
#include "engine/Http.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/TextShaper.hpp"
#include "platform/curl/CurlHttpClient.hpp"
#include "platform/headless/Headless.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/FriBidiTextShaper.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "ui/UIManager.hpp"

namespace {

// Reads the second field of Linux's statm, the resident pages, and scales it by the page size:
// with 4096-byte pages, 1000 pages give 4000 kB. A file that cannot be opened or parsed gives 0.
long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Game {
    // The clocks are declared before root, so they are destroyed after it.
    engine::ManualClockSource clock;
    engine::ManualWallClock wall{1774094400};
    std::unique_ptr<GameRoot> root;
    explicit Game(const char* adSettings, bool pastTheLessons = false) {
        engine::Log::SetStderrThreshold(engine::LogLevel::Error);
        // The services are installed before GameRoot is created, so they are in place for its
        // construction and boot.
        platform::headless::InstallNullPlatform();
        // A new in-memory store for each Game, so saved progress does not pass from one benchmark
        // to the next.
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        // No lesson lies over the board.
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            if (pastTheLessons) engine::PlayerPrefs::SetInt(lesson, 1);
        }
        engine::TextShaper::Install(std::make_unique<platform::sdl::text::FriBidiTextShaper>());
        engine::Http::Install(std::make_shared<platform::CurlHttpClient>());
        root = std::make_unique<GameRoot>(clock, wall);
        root->SetAds({{}, adSettings, {}, false});
        // Without content the constructor stops here, leaving a root that was never booted.
        if (!root->LoadContent(GameRoot::DefaultContentDirectory())) return;
        root->Boot();
    }
    ~Game() {
        // The game goes first, while the HTTP client it may still use is installed.
        root.reset();
        engine::Http::Uninstall();
    }
    void Frame() {
        // A fixed step of game time, however long the frame really takes: 60 calls make one game
        // second.
        clock.Advance(1.0 / 60.0);
        root->world().Step();
    }
};

// Game seconds from asking for a rewarded video to its arrival, with the
// simulator's defaults (the answer waits its delay, then the next frame).
void PrepareToAvailable(benchmark::State& state) {
    Game game("");
    // Two game seconds for the start-up to settle before the first request.
    for (int i = 0; i < 120; ++i) game.Frame();
    double seconds = 0;
    for (auto _ : state) {
        bool arrived = false;
        // Subscribed before the request, so even an immediate answer is seen. The |= keeps an
        // arrival from being cleared by a later event for another zone. The token is declared
        // after the flag, so it is destroyed before it.
        auto token = AdManager::OnAdAvailable.Subscribe([&](AdZoneType z) { arrived |= z == AdZoneType::LastChance; });
        const double start = game.clock.NowSeconds();
        AdManager::PrepareAdd(AdZoneType::LastChance);
        while (!arrived) game.Frame();
        // Overwritten on every pass, so the counter reports the last one, in whole frames of 1/60
        // second.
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
    // Up to 1200 tries. Downloads need real time, which Frame does not give them, so each try also
    // sleeps 5 ms, for at least 6 real seconds in all. A null house uses up the tries and is
    // caught below.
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
        // Six frames are 0.1 game seconds, twice the 0.05 delay set above, so the answer is in
        // before ShowAdd.
        for (int f = 0; f < 6; ++f) game.Frame();
        AdManager::ShowAdd(AdZoneType::Interstitial, nullptr, nullptr);
        for (int f = 0; f < 70; ++f) game.Frame();
        // Closed by hand after a little over one game second, so the next showing does not meet a
        // screen that is still open.
        if (auto* screen = house->Screen()) screen->Hide();
    };
    for (int i = 0; i < 20; ++i) showOne();  // warm up caches and pools
    // Read after the warm-up, so memory that the first showings allocate once does not count as
    // growth.
    const long before = ResidentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) showOne();
    }
    const long after = ResidentKilobytes();
    state.counters["rss_before_kb"] = static_cast<double>(before);
    state.counters["rss_after_kb"] = static_cast<double>(after);
    // A running total read once, so the 20 warm-up showings are not subtracted.
    state.counters["shown"] = AdManager::Instance() ? AdManager::Instance()->WatchedCount(AdZoneType::Interstitial) : 0;
}
BENCHMARK(FiveHundredInterstitials)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame, the world's step and the software renderer at 1080 x 1920, while a
// rewarded video plays over the largest main level (a video long enough never
// to end here): the overlay moves its bar every frame and its countdown every
// second, the level waits under it.
void VideoOverlayFrame(benchmark::State& state) {
    Game game("video=3600", true);
    // Waits at most 900 frames, 15 game seconds, for the loading screen to finish.
    for (int i = 0; i < 900 && !(UIManager::Instance() && UIManager::Instance()->loadingDone()); ++i) game.Frame();
    Level* largest = nullptr;
    for (const auto& level : LevelManager::Instance()->CrossLevels) {
        // The strict comparison keeps the first of several levels with equally many cells.
        if (!largest || level->Cells.size() > largest->Cells.size()) largest = level.get();
    }
    GameManager::Instance()->SetSelectedLevel(largest);
    GamePlayManager::Instance()->StartTheGame();
    for (int i = 0; i < 240; ++i) game.Frame();
    AdManager::PrepareAdd(AdZoneType::FreePerk);
    for (int i = 0; i < 120 && !AdManager::AdVideoAvailable(AdZoneType::FreePerk); ++i) game.Frame();
    AdManager::ShowAdd(AdZoneType::FreePerk, nullptr, nullptr);
    for (int i = 0; i < 10; ++i) game.Frame();
    // Checked before the renderer is created, so the benchmark never measures a level without its
    // overlay.
    auto* overlay = UIAdPlayback::Instance();
    if (!overlay || !overlay->Playing()) {
        state.SkipWithError("no video playing over the level");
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
    // These frames are not measured: they let the first full drawing and the filling of caches
    // pass before the counters start.
    for (int i = 0; i < 60; ++i) {
        game.Frame();
        target->Render(game.root->world());
    }
    long long frames = 0, redrawn = 0;
    double stepTime = 0;
    for (auto _ : state) {
        // Does by hand what Frame does, so the step can be timed apart from the drawing.
        game.clock.Advance(1.0 / 60.0);
        auto t0 = std::chrono::steady_clock::now();
        game.root->world().Step();
        auto t1 = std::chrono::steady_clock::now();
        // Adds up the pixels drawn anew; a complete redraw would be 1080 x 1920 = 2,073,600 per
        // frame.
        redrawn += target->Render(game.root->world()).redrawnPixels;
        stepTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ++frames;
        benchmark::ClobberMemory();
    }
    // The average covers the step alone, while the benchmark's own time also includes the
    // rendering.
    state.counters["step_ms"] = frames ? stepTime / static_cast<double>(frames) : 0.0;
    state.counters["tiles"] = static_cast<double>(largest->Cells.size());
    state.counters["redrawn_px"] = frames ? static_cast<double>(redrawn) / static_cast<double>(frames) : 0.0;
    // Should read 1; a 0 means the video ended during the run and some frames were measured
    // without it.
    state.counters["still_playing"] = overlay->Playing() ? 1 : 0;
    // farsi is declared after target and so is destroyed first; the target must let go of it
    // before that.
    target->ui().SetTextDrawer(nullptr);
    farsi.ClearCache();
}
BENCHMARK(VideoOverlayFrame)->Unit(benchmark::kMillisecond);

}  // namespace
