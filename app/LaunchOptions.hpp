#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "persistence/TimeStamp.hpp"

// What the command line asked for.
struct LaunchOptions {
    std::filesystem::path dataDir;  // empty: the player's data directory
    std::filesystem::path contentDir;  // empty: the content where the game is installed
    std::optional<std::uint64_t> seed;
    bool headless = false;            // asked for explicitly; without a display it is the fallback
    std::filesystem::path screenshot;  // non-empty: render the screen to this PNG and exit
    std::filesystem::path assetDir;    // empty: the assets where the game is installed
    std::string screen;                // empty: the game; "demo": the UI kit demo
    std::string scenario;              // non-empty: a scripted start drives the game (app/scenarios)
    std::optional<int> clockMinutes;   // set: the local clock starts at this minute of today
    int frames = 120;                  // headless and screenshot runs stop after this many frames
    bool untilGame = false;            // headless: stop once the play scene has run a frame
    int botLevels = 0;                 // > 0: a bot plays this many levels through the interface, then exits
    bool window = false;               // a window asked for explicitly (a bot run is headless otherwise)
    std::string adSettings;            // --ads: the simulated ad networks' settings, over the data directory's file
    std::string serverUrl;             // empty: the server tree in the content (file://)
    bool editor = false;               // a development run: the stand-in ad adapter serves
    bool listNotifications = false;    // print what is scheduled in the data directory, and exit
    std::string market;                // empty: the build's market; else "bazaar" or "myket"
    std::string marketFaults;          // the simulated market's fault plan, or "@FILE" naming a file holding it
    bool verbose = false;
    bool showHelp = false;
    // Both set: print the Solar Hijri date of every day from the first to the second and exit.
    std::optional<DateTime> calendarFrom;
    std::optional<DateTime> calendarTo;
    // The transfer code: print it, take one over (asks first), or put back what the last import replaced.
    bool exportProgress = false;
    std::optional<std::string> importCode;
    bool undoImport = false;
    bool Transfer() const { return exportProgress || importCode || undoImport; }
};

struct ParsedLaunch {
    LaunchOptions options;
    std::string error;  // non-empty when the command line is unusable
};

ParsedLaunch ParseLaunchOptions(const std::vector<std::string>& args);
std::string LaunchUsage();

// $XDG_DATA_HOME/doranik, else ~/.local/share/doranik, else ./doranik-data;
// empty when none of them can be had.
std::filesystem::path DefaultDataDirectory();
