#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "AppInfo.hpp"
#include "app/GameRoot.hpp"
#include "app/LaunchOptions.hpp"
#include "core/GameManager.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/Random.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"

namespace {

using engine::Log;

// Saved data goes to the durable store; when none can be opened the game
// still runs, on memory, and says so.
void InstallPreferenceStore(const std::filesystem::path& dataDir) {
    auto store = platform::SqlitePreferenceStore::Open(dataDir / "prefs.db");
    if (store) {
        engine::PlayerPrefs::Install(std::move(store));
    } else {
        Log::Error("no saved-data file could be opened in " + dataDir.string() +
                   "; progress of this run will not be kept");
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    }
}

int RunHeadless(const LaunchOptions& options, const std::filesystem::path& dataDir) {
    // Headless runs are driven by a frame clock of their own: quick and repeatable.
    engine::ManualClockSource clock;
    engine::SystemWallClock wallClock;
    GameRoot root(clock, wallClock);
    std::filesystem::path contentDir =
        options.contentDir.empty() ? GameRoot::DefaultContentDirectory() : options.contentDir;
    // A broken layout would be dealt as a broken level; refuse to start instead.
    if (!root.LoadContent(contentDir)) {
        std::fprintf(stderr, "doranik: cannot start, the level catalogue is refused: %s\n",
                     root.contentError().c_str());
        return 1;
    }
    root.Boot();
    for (int frame = 0; frame < options.frames; ++frame) {
        clock.Advance(1.0 / 60.0);
        root.world().Step();
    }
    if (auto* store = root.dataStore()) store->SaveDatas();

    const Player* player = Player::Instance();
    const Setting* setting = Setting::Instance();
    std::printf("%s %s (%s), headless\n", doranik::app_info::kName, doranik::app_info::kVersion,
                doranik::app_info::kPackageId);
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
    std::printf("  ran %d frames, saved, exiting\n", options.frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    Log::SetStderrThreshold(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);

    std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) Log::Error("cannot create the data directory " + dataDir.string() + ": " + ec.message());
    if (!Log::OpenFile(dataDir / "doranik.log")) Log::Warning("no log file in " + dataDir.string());
    Log::Info(std::string("starting ") + doranik::app_info::kName + " " + doranik::app_info::kVersion);

    if (options.seed) {
        engine::Random::Seed(*options.seed);
    } else {
        engine::Random::SeedFromEntropy();
    }
    InstallPreferenceStore(dataDir);
    return RunHeadless(options, dataDir);
}
