/*
 * Turns the command line into a LaunchOptions record, writes the help text and works out the
 * default data directory. The parser goes through the arguments once from left to right, checks
 * each value as it meets it and returns at the first error. The result then still holds the
 * options read so far, so a caller must look at error before using them. Conflicts between options
 * are tested only after the loop, which makes their order on the command line irrelevant. The help
 * text and the parser are separate lists, so a new option has to be added to both.
 */
#include "app/LaunchOptions.hpp"

#include "app/Scenarios.hpp"
#include "engine/Http.hpp"
#include "platform/sim/SimAdSettings.hpp"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace {

// True only when the whole text is one number that fits T. "12" gives 12, while "12x", " 12",
// "+12", an empty text and a number too large for T are all refused. With an unsigned T a minus
// sign is refused as well. After "12x" out already holds 12, so use it only when the result is
// true.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string LaunchUsage() {
    // Adjacent literals are joined by the compiler; the std::string in the middle is what lets +
    // join the two blocks around it.
    std::string usage = "usage: doranik [options]\n"
           "  --headless        run without a window or sound, print what was loaded, exit\n"
           "                    (the default when there is no display)\n"
           "  --screenshot PATH render the screen to a PNG with the software renderer and exit\n"
           "  --frames N        headless and screenshot runs: stop after N frames (default 120)\n"
           "  --screen NAME     \"demo\" shows the UI kit demo instead of the game\n"
           "  --demo            same as --screen demo\n"
           "  --scenario NAME   a scripted start drives the game to a chosen moment; with --screenshot\n"
           "                    the picture is taken when the script ends (listed below)\n"
           "  --clock HH:MM     start the local clock at this time of day (today's date)\n"
           "  --until-game      headless: stop at the first frame of the play scene (start-up timing)\n"
           "  --bot N           a bot plays N levels from the saved progress through the game's own\n"
           "                    interface, prints one line per level and a summary, exits (headless,\n"
           "                    fast; with --window it plays visibly at a person's pace)\n"
           "  --window          open a window even for a bot run\n"
           "  --assets DIR      load pictures and sounds from DIR (default: where the game is installed)\n"
           "  --data-dir DIR    keep saved data and the log in DIR\n"
           "  --content-dir DIR read levels and other authored content from DIR\n"
           "  --seed N          seed the shared random generator (repeatable deals)\n"
           "  --server URL      the maker's server for house ads (https://, http:// or file://;\n"
           "                    default: the server tree shipped in the content, content/server/)\n"
           "  --ads LIST        how the simulated ad networks behave, key=value pairs joined by commas,\n"
           "                    e.g. --ads fill=0.7,delay=1.5,fail=0.1 (also read from ads-sim.txt in\n"
           "                    the data directory; the flag wins). Keys (default):\n"
           "                    " + std::string(sim::AdSimSettings::kHelp) + "\n"
           "  --editor          a development run: the stand-in ad adapter grants every video at once\n"
           "  --notifications   list the notifications the game scheduled (channel, title, text, fire\n"
           "                    time) in the data directory, and exit\n"
           "  --market NAME     the app market to buy through: bazaar or myket (default: the build's)\n"
           "  --market-faults LIST  make the simulated market fail on purpose, LIST comma-separated\n"
           "                    faults, each with an optional :N for only the next N times:\n"
           "                    refuse-connect, fail-prices, cancel-payment, fail-payment,\n"
           "                    fail-consume, refund (the payment is refunded at once), fail-list;\n"
           "                    \"@FILE\" reads the list from FILE (# starts a comment)\n"
           "  --calendar FROM TO  print every day from FROM to TO (YYYY-MM-DD, local clock) as\n"
           "                    \"YYYY-MM-DD Y-MM-DD\", the Gregorian date and the game's Solar Hijri\n"
           "                    date, and exit\n"
           "  --verbose         print debug log lines too\n"
           "  --export-progress print a transfer code of the saved progress (coins, levels, stars, perks,\n"
           "                    purchases, customisation ...) to type into the game on another device\n"
           "  --import-progress CODE\n"
           "                    take over the progress of a transfer code: shows its level and coins and\n"
           "                    asks first; the progress it replaces is kept aside\n"
           "  --undo-import     put back the progress the last import replaced (once)\n"
           "  --help            show this text\n"
           "the debug panel (add coins, perks, jump or solve levels, frame rate) is in development builds\n"
           "only: configure with cmake -DDORANIK_DEBUG_PANEL=ON (./check's Debug build in build-asan/ has it)\n"
           "scenarios:\n";
    // Names are padded so that summaries start in one column: a name of 6 characters gets 10
    // spaces. A name of 16 or more gets a single space. The size is compared before subtracting
    // because it is unsigned, and 16 - 20 would wrap round to an enormous count.
    for (const auto& scenario : Scenarios()) {
        usage += "  " + scenario.name + std::string(scenario.name.size() < 16 ? 16 - scenario.name.size() : 1, ' ') +
                 scenario.summary + "\n";
    }
    return usage;
}

// Expects the arguments without the program name, which would be refused as an unknown option.
// When an option with a value is given twice, the later value replaces the earlier one.
ParsedLaunch ParseLaunchOptions(const std::vector<std::string>& args) {
    ParsedLaunch parsed;
    LaunchOptions& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the flag and moves i onto it, so the loop does not read the
        // value as an option. The next argument is taken as it stands, even if it begins with
        // dashes. On null the error is already set and the caller just returns. The pointer leads
        // into args, so nothing is copied until the option is stored.
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) {
                parsed.error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // Help does not end the parsing: the arguments after it are still checked, and a bad one
        // still sets error.
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--demo") {
            o.screen = "demo";
        } else if (arg == "--screen") {
            const std::string* v = value("--screen");
            if (!v) return parsed;
            // The game itself has no name here; it is what an empty screen stands for.
            if (*v != "demo") {
                parsed.error = "unknown screen \"" + *v + "\" (known: demo)";
                return parsed;
            }
            o.screen = *v;
        } else if (arg == "--screenshot" || arg == "--assets") {
            // arg stays bound to the flag even though value() moves i, so the messages and the
            // choice of field below still see the flag and not its value.
            const std::string* v = value(arg.c_str());
            if (!v) return parsed;
            // An empty path means "not given" in LaunchOptions. Without this test, a quoted but
            // unset shell variable would quietly drop the request.
            if (v->empty()) {
                parsed.error = arg + " needs a path";
                return parsed;
            }
            (arg == "--screenshot" ? o.screenshot : o.assetDir) = *v;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--data-dir") {
            const std::string* v = value("--data-dir");
            if (!v) return parsed;
            // Refused because an empty dataDir selects the default directory, and the run would
            // then use other saved data than the caller meant.
            if (v->empty()) {
                parsed.error = "--data-dir needs a directory";
                return parsed;
            }
            o.dataDir = *v;
        } else if (arg == "--content-dir") {
            const std::string* v = value("--content-dir");
            if (!v) return parsed;
            if (v->empty()) {
                parsed.error = "--content-dir needs a directory";
                return parsed;
            }
            o.contentDir = *v;
        } else if (arg == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return parsed;
            // Zero is a valid seed, which is why the option is stored as an optional and not
            // compared with 0.
            std::uint64_t seed = 0;
            if (!ParseNumber(*v, seed)) {
                parsed.error = "--seed needs a whole number, not \"" + *v + "\"";
                return parsed;
            }
            o.seed = seed;
        } else if (arg == "--frames") {
            const std::string* v = value("--frames");
            if (!v) return parsed;
            int frames = 0;
            // The number test comes first, so frames is compared only after a successful read.
            if (!ParseNumber(*v, frames) || frames < 1) {
                parsed.error = "--frames needs a positive whole number, not \"" + *v + "\"";
                return parsed;
            }
            o.frames = frames;
        } else if (arg == "--scenario") {
            const std::string* v = value("--scenario");
            if (!v) return parsed;
            // Checked here so that a mistyped name ends with the list of known ones before
            // anything starts.
            if (!FindScenario(*v)) {
                std::string known;
                for (const auto& sc : Scenarios()) known += (known.empty() ? "" : ", ") + sc.name;
                parsed.error = "unknown scenario \"" + *v + "\" (known: " + known + ")";
                return parsed;
            }
            o.scenario = *v;
        } else if (arg == "--bot") {
            const std::string* v = value("--bot");
            if (!v) return parsed;
            int levels = 0;
            // Zero is refused because botLevels 0 means that no bot run was asked for.
            if (!ParseNumber(*v, levels) || levels < 1) {
                parsed.error = "--bot needs a positive number of levels, not \"" + *v + "\"";
                return parsed;
            }
            o.botLevels = levels;
        } else if (arg == "--ads") {
            const std::string* v = value("--ads");
            if (!v) return parsed;
            // A scratch object that only tests the text and supplies the reason for a refusal. The
            // text itself is what gets stored, not the settings read from it.
            sim::AdSimSettings check;
            std::string why;
            if (!check.Apply(*v, &why)) {
                parsed.error = "--ads: " + why;
                return parsed;
            }
            o.adSettings = *v;
        } else if (arg == "--server") {
            const std::string* v = value("--server");
            if (!v) return parsed;
            if (!engine::Http::IsFetchableAddress(*v)) {
                parsed.error = "--server needs an https://, http:// or file:// address, not \"" + *v + "\"";
                return parsed;
            }
            // The stored address ends in a slash either way, so a relative path can be appended
            // directly. Calling back() needs a non-empty value and relies on the address check
            // above to refuse an empty one.
            o.serverUrl = v->back() == '/' ? *v : *v + "/";
        } else if (arg == "--editor") {
            o.editor = true;
        } else if (arg == "--notifications") {
            o.listNotifications = true;
        } else if (arg == "--export-progress") {
            o.exportProgress = true;
        } else if (arg == "--undo-import") {
            o.undoImport = true;
        } else if (arg == "--import-progress") {
            const std::string* v = value("--import-progress");
            if (!v) return parsed;
            // Kept as typed and decoded later by the transfer command. Even an empty code counts
            // as a request, because the optional then has a value.
            o.importCode = *v;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--until-game") {
            o.untilGame = true;
            // Implied here, so --until-game together with --window fails the check for opposites
            // at the end.
            o.headless = true;
        } else if (arg == "--market") {
            const std::string* v = value("--market");
            if (!v) return parsed;
            if (*v != "bazaar" && *v != "myket") {
                parsed.error = "--market is bazaar or myket, not \"" + *v + "\"";
                return parsed;
            }
            o.market = *v;
        } else if (arg == "--market-faults") {
            const std::string* v = value("--market-faults");
            if (!v) return parsed;
            // Stored as given; neither the fault names nor an @FILE is looked at here.
            o.marketFaults = *v;
        } else if (arg == "--calendar") {
            const std::string* from = value("--calendar");
            if (!from) return parsed;
            // The second call moves on by one more argument, so FROM and TO must follow the flag
            // directly and in that order.
            const std::string* to = value("--calendar");
            if (!to) return parsed;
            o.calendarFrom = TimeStamp::ParseDate(*from);
            o.calendarTo = TimeStamp::ParseDate(*to);
            if (!o.calendarFrom || !o.calendarTo) {
                parsed.error = "--calendar needs two dates as YYYY-MM-DD, not \"" + *from + "\" and \"" + *to + "\"";
                return parsed;
            }
            // Only an earlier TO is refused; the same date twice passes as a range of one day.
            if (TimeStamp::ToEpochTime(*o.calendarTo) < TimeStamp::ToEpochTime(*o.calendarFrom)) {
                parsed.error = "--calendar: " + *to + " lies before " + *from;
                return parsed;
            }
        } else if (arg == "--clock") {
            const std::string* v = value("--clock");
            if (!v) return parsed;
            int hours = -1;
            int minutes = -1;
            const auto colon = v->find(':');
            // Splits at the first colon, and both parts must be whole numbers in range. "7:5" is
            // accepted as five past seven, while "24:00" and "12:30:00" are refused, the latter
            // because "30:00" is not a number. The colon test must come first, since the substr
            // calls depend on its position.
            if (colon == std::string::npos || !ParseNumber(v->substr(0, colon), hours) ||
                !ParseNumber(v->substr(colon + 1), minutes) || hours < 0 || hours > 23 || minutes < 0 ||
                minutes > 59) {
                parsed.error = "--clock needs a time of day as HH:MM, not \"" + *v + "\"";
                return parsed;
            }
            // Minutes since midnight, from 0 to 1439: 13:45 becomes 13 * 60 + 45 = 825. Midnight
            // is 0, so only an unset optional means that no time was given.
            o.clockMinutes = hours * 60 + minutes;
        } else {
            // Bare words end up here too, as there are no positional arguments.
            parsed.error = "unknown option \"" + arg + "\"";
            return parsed;
        }
    }
    // --window and --headless are left out on purpose: a bot run goes with either of them.
    if (o.botLevels > 0 && (!o.scenario.empty() || !o.screenshot.empty() || o.untilGame || !o.screen.empty())) {
        parsed.error = "--bot plays the game itself; it does not go with --scenario, --screenshot, --screen or --until-game";
        return parsed;
    }
    // Each request counts as 0 or 1, so a sum above 1 means different tasks were mixed. Repeating
    // the same flag still counts once.
    if (int(o.exportProgress) + int(o.importCode.has_value()) + int(o.undoImport) > 1) {
        parsed.error = "--export-progress, --import-progress and --undo-import are one task each";
        return parsed;
    }
    // Transfer() is true for any of the three tasks. This follows the check above, so at most one
    // task is set by now.
    if (o.Transfer() && (o.botLevels > 0 || !o.scenario.empty() || !o.screenshot.empty() || o.untilGame ||
                         !o.screen.empty() || o.window || o.headless)) {
        parsed.error = "a transfer task works on the saved data and starts no game; it goes with --data-dir only";
        return parsed;
    }
    // Sees only what was asked for, directly or through --until-game. The fallback for a machine
    // without a display is not decided here and cannot cause this error.
    if (o.window && o.headless) {
        parsed.error = "--window and --headless ask for opposite things";
        return parsed;
    }
    return parsed;
}

// Only works out the path; it creates nothing. A relative or empty XDG_DATA_HOME is skipped, as
// the XDG convention asks, so the saved data does not move with the working directory.
std::filesystem::path DefaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "doranik";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "doranik";
    }
    // The working directory may be gone (deleted under a running shell).
    std::error_code ec;
    // This overload reports failure through ec instead of throwing. The caller then gets an empty
    // path and has to handle it.
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || here.empty()) return {};
    return here / "doranik-data";
}
