#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "AppInfo.hpp"
#include "app/CalendarCommand.hpp"
#include "app/DemoScreen.hpp"
#include "app/GamePaths.hpp"
#include "app/GameRoot.hpp"
#include "app/LaunchOptions.hpp"
#include "app/Scenarios.hpp"
#include "app/TransferCommand.hpp"
#include "app/bot/BotRun.hpp"
#include "core/GameManager.hpp"
#include "engine/Audio.hpp"
#include "engine/Http.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/TextShaper.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "platform/curl/CurlHttpClient.hpp"
#include "platform/fs/DataFolderLock.hpp"
#include "platform/headless/Headless.hpp"
#include "platform/sim/SimAnalytics.hpp"
#include "platform/sim/SimNotificationCenter.hpp"
#include "platform/sdl/UrlOpenerSdl.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/sdl/text/FriBidiTextShaper.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

namespace {

using engine::Log;

// The device's clock moved to a chosen time of today, then running on: for
// looking at the evening screens at noon.
class TimeOfDayWallClock final : public engine::IWallClock {
public:
    explicit TimeOfDayWallClock(std::optional<int> minuteOfDay) {
        if (!minuteOfDay) return;
        const std::int64_t now = mSystem.LocalEpochSeconds();
        const std::int64_t dayStart = now - ((now % 86400) + 86400) % 86400;
        mOffset = dayStart + std::int64_t{*minuteOfDay} * 60 - now;
    }
    std::int64_t LocalEpochSeconds() override { return mSystem.LocalEpochSeconds() + mOffset; }

private:
    engine::SystemWallClock mSystem;
    std::int64_t mOffset = 0;
};

// Saved data goes to the durable store. It always opens: when the file can
// be read but not written, or not read now, the store runs from memory and
// its condition says so, which the game tells the player.
void InstallPreferenceStore(const std::filesystem::path& dataDir) {
    engine::PlayerPrefs::Install(platform::SqlitePreferenceStore::Open(dataDir / "prefs.db"));
}

// The simulated markets keep their books beside the saved data; a fault plan
// that does not read stops start-up, as a bad flag does.
bool ConfigureMarkets(GameRoot& root, const LaunchOptions& options, const std::filesystem::path& dataDir) {
    GameRoot::MarketSettings settings;
    settings.booksDirectory = dataDir;
    if (!options.market.empty()) settings.market = MarketFromName(options.market);
    if (!options.marketFaults.empty()) {
        std::string error;
        const bool ok = options.marketFaults.front() == '@'
                            ? sim::FaultPlan::LoadFile(options.marketFaults.substr(1), &settings.faults, &error)
                            : sim::FaultPlan::Parse(options.marketFaults, &settings.faults, &error);
        if (!ok) {
            std::fprintf(stderr, "doranik: --market-faults: %s\n", error.c_str());
            return false;
        }
    }
    root.SetMarketSettings(std::move(settings));
    return true;
}

std::filesystem::path AssetDirectory(const LaunchOptions& options) {
    return options.assetDir.empty() ? GamePaths::Current().assets : options.assetDir;
}

// A broken layout would be dealt as a broken level; start-up stops instead.
bool LoadContentOrSay(GameRoot& root, const LaunchOptions& options) {
    root.SetAds({options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir, options.adSettings,
                 options.serverUrl, options.editor});
    std::filesystem::path contentDir =
        options.contentDir.empty() ? GameRoot::DefaultContentDirectory() : options.contentDir;
    if (root.LoadContent(contentDir)) {
        // A screen naming a picture that is not there is refused, rather than drawn as a placeholder.
        const auto assetDir = AssetDirectory(options);
        if (std::filesystem::is_directory(assetDir)) {
            ScreenLibrary::Installed().SetPictureCheck(ScreenLibrary::PicturesIn(assetDir));
        }
        return true;
    }
    std::fprintf(stderr, "doranik: cannot start, the content is refused: %s\n", root.contentError().c_str());
    return false;
}

void PrintBootSummary(const char* mode, const std::filesystem::path& dataDir, const GameRoot& root) {
    const Player* player = Player::Instance();
    const Setting* setting = Setting::Instance();
    std::printf("%s %s (%s), %s\n", doranik::app_info::kName, doranik::app_info::kVersion,
                doranik::app_info::kPackageId, mode);
    std::printf("  data directory: %s\n", dataDir.string().c_str());
    std::printf("  saved keys:     %zu\n", engine::PlayerPrefs::Store().KeyCount());
    if (player) {
        std::printf("  player:         %d coins, level %d of %d unlocked, start number %d, no-ads %s\n",
                    player->Coin(), player->UnlockedLevel(), player->MaxLevel(), player->NumberOfPlay(),
                    player->IsNoAds() ? "yes" : "no");
    }
    std::printf("  levels:         %zu in the catalogue", root.levelCount());
    if (const auto* game = GameManager::Instance(); game && game->CurrentLevel()) {
        std::printf(", current level %d", game->CurrentLevel()->LevelNumber);
    }
    std::printf("\n");
    if (setting) {
        std::printf("  settings:       sound %s, music %s\n", setting->Sound() ? "on" : "off",
                    setting->Music() ? "on" : "off");
    }
}

// Steps the world until the scripted start ends, at most ten minutes of game time
// (a script may play whole levels).
bool RunScenarioToEnd(engine::World& world, platform::headless::FixedStepRunner& runner,
                      const LaunchOptions& options) {
    StartScenario(world, options.scenario);
    const int limit = 60 * 60 * 10;
    for (int frame = 0; frame < limit; ++frame) {
        runner.Run(world, 1);
        auto* driver = world.FindObjectOfType<ScenarioDriver>(true);
        if (driver && driver->Finished()) return true;
    }
    std::fprintf(stderr, "doranik: the scenario \"%s\" did not finish within %d frames\n", options.scenario.c_str(),
                 limit);
    return false;
}

int RunHeadless(const LaunchOptions& options, const std::filesystem::path& dataDir) {
    platform::headless::InstallNullPlatform();
    platform::headless::FixedStepRunner runner;
    TimeOfDayWallClock wallClock(options.clockMinutes);
    GameRoot root(runner.clock(), wallClock);
    if (!LoadContentOrSay(root, options) || !ConfigureMarkets(root, options, dataDir)) return 1;
    root.Boot();
    if (options.botLevels > 0) return bot::RunHeadless(root, runner, options.botLevels);
    if (!options.scenario.empty()) {
        if (!RunScenarioToEnd(root.world(), runner, options)) return 1;
        if (auto* store = root.dataStore()) store->SaveDatas();
        PrintBootSummary("headless", dataDir, root);
        std::printf("  scenario %s finished, saved, exiting\n", options.scenario.c_str());
        return 0;
    }
    if (options.untilGame) {
        // Start-up timing: nothing is saved, the process ends at the play scene's first frame.
        engine::World& world = root.world();
        for (int frame = 1; frame <= options.frames * 100; ++frame) {
            runner.Run(world, 1);
            if (world.activeScene() >= 0 && world.SceneName(world.activeScene()) == GameRoot::kGameScene) {
                // The switch lands at the end of a frame; the scene's own first frame is the next.
                runner.Run(world, 1);
                std::printf("play scene's first frame is frame %d\n", frame + 1);
                return 0;
            }
        }
        std::fprintf(stderr, "doranik: the play scene never opened\n");
        return 1;
    }
    runner.Run(root.world(), options.frames);
    if (auto* store = root.dataStore()) store->SaveDatas();
    PrintBootSummary("headless", dataDir, root);
    std::printf("  ran %d frames, saved, exiting\n", options.frames);
    return 0;
}

int RunScreenshot(const LaunchOptions& options, const std::filesystem::path& dataDir,
                  const std::filesystem::path& assetDir) {
    platform::headless::InstallNullPlatform();
    platform::headless::FixedStepRunner runner;
    TimeOfDayWallClock wallClock(options.clockMinutes);
    GameRoot root(runner.clock(), wallClock);
    if (!LoadContentOrSay(root, options) || !ConfigureMarkets(root, options, dataDir)) return 1;
    root.Boot();
    // The kit demo draws over the start-up screen when asked for.
    if (options.screen == "demo") BuildDemoScreen(root.world());
    if (!options.scenario.empty()) {
        if (!RunScenarioToEnd(root.world(), runner, options)) return 1;
    } else {
        runner.Run(root.world(), options.frames);
    }
    if (auto* store = root.dataStore()) store->SaveDatas();

    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(1080, 1920, assetDir, error);
    if (!target) {
        std::fprintf(stderr, "doranik: %s\n", error.c_str());
        return 1;
    }
    // Declared after the target so its cached textures go before the renderer does.
    platform::sdl::text::SdlTextDrawer textDrawer;
    target->ui().SetTextDrawer(&textDrawer);
    auto stats = target->Render(root.world());
    if (!target->SavePng(options.screenshot, error)) {
        std::fprintf(stderr, "doranik: %s\n", error.c_str());
        return 1;
    }
    PrintBootSummary("screenshot", dataDir, root);
    const std::string when = options.scenario.empty() ? "after " + std::to_string(options.frames) + " frames"
                                                      : "at the end of the scenario " + options.scenario;
    std::printf("  drew %d pictures (%d placeholders) and %d texts %s\n", stats.images, stats.placeholders,
                stats.texts, when.c_str());
    std::printf("  wrote %s\n", options.screenshot.string().c_str());
    return 0;
}

int RunWindow(const LaunchOptions& options, const std::filesystem::path& dataDir, const std::filesystem::path& assetDir,
              platform::sdl::SdlWindow& window) {
    engine::Audio::Install(platform::sdl::SdlAudio::Open(assetDir));
    platform::sdl::FrameClock clock;
    TimeOfDayWallClock wallClock(options.clockMinutes);
    GameRoot root(clock, wallClock);
    if (!LoadContentOrSay(root, options) || !ConfigureMarkets(root, options, dataDir)) return 1;
    root.Boot();
    if (options.screen == "demo") BuildDemoScreen(root.world());
    if (!options.scenario.empty()) StartScenario(root.world(), options.scenario);
    bot::BotPlayer* player = options.botLevels > 0 ? &bot::StartInWindow(root.world(), options.botLevels) : nullptr;
    platform::sdl::text::SdlTextDrawer textDrawer;
    window.ui().SetTextDrawer(&textDrawer);
    int code = platform::sdl::RunMainLoop(root.world(), window, [&] { PrintBootSummary("window", dataDir, root); });
    // Frames shown are what a resting game must not spend; the idle benchmark reads this line.
    std::printf("  window: %lld frames shown, on %s\n", window.presentedFrames(), window.rendererName());
    std::fflush(stdout);
    if (player) {
        code = bot::FinishInWindow(root, player, player->LargestFrameInterval());
    } else if (auto* store = root.dataStore()) {
        store->SaveDatas();
    }
    // Sounds and cached texts go before SDL does.
    engine::Audio::Install(std::make_unique<engine::NullAudio>());
    window.ui().SetTextDrawer(nullptr);
    textDrawer.ClearCache();
    return code;
}

// What the simulated notification centre holds, soonest first.
int ListNotifications(const std::filesystem::path& dataDir) {
    const sim::SimNotificationCenter center(dataDir / sim::SimNotificationCenter::kFileName);
    const auto scheduled = center.Scheduled();
    if (scheduled.empty()) {
        std::printf("no notifications scheduled in %s\n", dataDir.string().c_str());
        return 0;
    }
    std::printf("%zu notifications scheduled in %s:\n", scheduled.size(), dataDir.string().c_str());
    for (const auto& n : scheduled) {
        std::printf("  %s  %s | %s | %s\n", sim::LocalTimeText(n.FireTime).c_str(), n.ChannelId.c_str(),
                    n.Title.c_str(), n.Text.c_str());
    }
    return 0;
}

void SayNoDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "doranik: no display to open a window on (%s).\n"
                 "  Running headless instead. Use --headless to boot without a window,\n"
                 "  or --screenshot PATH [--frames N] to render the screen to a PNG.\n",
                 why.c_str());
}

int Run(int argc, char** argv) {
    ParsedLaunch parsed = ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "doranik: " << parsed.error << "\n" << LaunchUsage();
        return 2;
    }
    const LaunchOptions& options = parsed.options;
    if (options.showHelp) {
        std::cout << LaunchUsage();
        return 0;
    }
    if (options.calendarFrom && options.calendarTo) {
        WriteCalendar(*options.calendarFrom, *options.calendarTo, stdout);
        return 0;
    }
    Log::SetStderrThreshold(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);

    std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    if (dataDir.empty()) {
        std::fprintf(stderr,
                     "doranik: there is no place for saved data: neither XDG_DATA_HOME nor HOME is set and the\n"
                     "  working directory is gone. Pass --data-dir DIR.\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) Log::Error("cannot create the data directory " + dataDir.string() + ": " + ec.message());
    if (options.listNotifications) return ListNotifications(dataDir);
    if (!Log::OpenFile(dataDir / "doranik.log")) Log::Warning("no log file in " + dataDir.string());
    Log::Info(std::string("starting ") + doranik::app_info::kName + " " + doranik::app_info::kVersion);

    if (options.seed) {
        engine::Random::Seed(*options.seed);
    } else {
        engine::Random::SeedFromEntropy();
    }
    // One game per data folder: a second copy would save over the first's
    // progress. Static, so it is let go only after the store has closed.
    static platform::DataFolderLock::Attempt folderLock = platform::DataFolderLock::Acquire(dataDir);
    if (folderLock.heldElsewhere) {
        std::fprintf(stderr, "doranik: cannot start: %s\n", folderLock.message.c_str());
        Log::Error(folderLock.message);
        return 3;
    }
    if (!folderLock.lock) Log::Warning(folderLock.message);
    InstallPreferenceStore(dataDir);
    // Downloads run on a worker; addresses open through the platform, never a shell.
    engine::Http::Install(std::make_shared<platform::CurlHttpClient>());
    platform::sdl::InstallUrlOpener();
    if (options.Transfer()) {
        // The refusals and the question are the player's, in Farsi, from the string table.
        std::filesystem::path contentDir = options.contentDir.empty() ? GameRoot::DefaultContentDirectory() : options.contentDir;
        std::string error;
        if (!Strings::LoadFile(contentDir / "strings" / "fa.json", &error)) {
            std::fprintf(stderr, "doranik: cannot read the string table: %s\n", error.c_str());
            return 1;
        }
        return RunTransferCommand(options, std::cin, std::cout, std::cerr);
    }
    engine::TextShaper::Install(std::make_unique<platform::sdl::text::FriBidiTextShaper>());
    // Content, pictures and the font lie where the game is installed (or built).
    const GamePaths& paths = GamePaths::Current();
    platform::sdl::text::FontPaths::SetDefaultMainDir(paths.fonts);
    const std::filesystem::path assetDir = AssetDirectory(options);
    if (!std::filesystem::is_directory(assetDir)) {
        Log::Warning("no asset directory at " + assetDir.string() + "; pictures draw as placeholders, sounds stay silent");
    }

    if (!options.screenshot.empty()) return RunScreenshot(options, dataDir, assetDir);
    // A bot run is headless unless a window is asked for.
    if (options.headless || (options.botLevels > 0 && !options.window)) return RunHeadless(options, dataDir);
    std::string why;
    if (!platform::sdl::DisplayAvailable(why)) {
        SayNoDisplay(why);
        return RunHeadless(options, dataDir);
    }
    platform::sdl::WindowOptions windowOptions;
    windowOptions.assetDir = assetDir;
    auto window = platform::sdl::SdlWindow::Open(windowOptions, why);
    if (!window) {
        SayNoDisplay(why);
        return RunHeadless(options, dataDir);
    }
    return RunWindow(options, dataDir, assetDir, *window);
}

}  // namespace

// Whatever goes wrong, the player gets a sentence (on stderr and in the log)
// and a failed exit, never an abort: saved data is only written in whole
// commits, so stopping here loses nothing that was saved.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        Log::Error(std::string("doranik stopped by an unexpected error: ") + e.what());
    } catch (...) {
        Log::Error("doranik stopped by an unexpected error of unknown kind");
    }
    return 1;
}
