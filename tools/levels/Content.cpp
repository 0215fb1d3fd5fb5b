/*
 * Carries generated levels to and from their JSON files and works out the rewards and gifts that
 * go with them. The writers build their text by hand and finish in WriteText; the readers go
 * through ReadJson, ReadGenerator and ReadLevels, which append to one StoredTrack. A chunk keeps
 * attempts, the met flag and the measurements, while the main and daily files leave them out, so
 * those fields come back from them as defaults. The daily file cuts one flat list of levels into
 * months, and reading it joins them again.
 */
#include "tools/levels/Content.hpp"

#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"

namespace levels {

using nlohmann::json;

const char* const kMonthNames[12] = {"Farvardin", "Ordibehesht", "Khordad", "Tir",   "Mordad", "Shahrivar",
                                     "Mehr",      "Aban",        "Azar",    "Dey",   "Bahman", "Esfand"};

// Months count from 0, so 0 to 5 have 31 days and the rest 30. Esfand always gets its leap-year
// 30, which makes the daily track 6 * 31 + 6 * 30 = 366 levels long.
int MonthLength(int month) { return month < 6 ? 31 : 30; }

// The shape is kept by name rather than index; PlanOf looks the index up again.
StoredLevel Store(const Generated& g) {
    StoredLevel s;
    s.layout = g.layout;
    s.knobs = {ShapeName(g.plan.shape), g.plan.params.tiles, g.plan.params.sheets, g.plan.params.spread};
    s.attempts = g.attempts;
    s.met = g.met;
    s.measured = g.measured;
    return s;
}

// Undoes Store as far as the stored fields allow: the knobs give shape, tiles, sheets and spread,
// but the number of types comes from the layout itself. Track and number are not stored with a
// level, so the caller supplies them.
Plan PlanOf(const StoredLevel& level, Track track, int number) {
    Plan plan;
    plan.track = track;
    plan.number = number;
    plan.shape = ShapeIndex(level.knobs.shape);
    plan.params.tiles = level.knobs.tiles;
    plan.params.sheets = level.knobs.sheets;
    plan.params.spread = level.knobs.spread;
    plan.types = level.layout.types;
    return plan;
}

namespace {

// Gives one compact list such as [[0,3,4],[1,2,2]], in the sheet, row, column order that ReadLevel
// expects; a layout without cells gives [].
std::string CellsText(const Layout& layout) {
    std::string out = "[";
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const Cell& c = layout.cells[i];
        if (i) out += ',';
        out += '[' + std::to_string(c.sheet) + ',' + std::to_string(c.row) + ',' + std::to_string(c.col) + ']';
    }
    return out + "]";
}

std::string KnobsText(const Knobs& k) {
    return "{\"shape\": \"" + k.shape + "\", \"tiles\": " + std::to_string(k.tiles) +
           ", \"sheets\": " + std::to_string(k.sheets) + ", \"spread\": " + std::to_string(k.spread) + "}";
}

// Writes the version of the tool that is running, not the version held in a StoredTrack, so
// writing out a track that was read from an older file stamps it with the current number.
std::string GeneratorText(std::uint64_t seed) {
    return "{\"tool\": \"doranik_levels_tool\", \"version\": " + std::to_string(kGeneratorVersion) +
           ", \"seed\": " + std::to_string(seed) + "}";
}

// Fixed notation keeps very small values out of exponent form. Digits beyond the given count are
// rounded away, so 2.0 / 3 is stored as 0.6667 and reads back as exactly that.
std::string Fixed(double v, int digits = 4) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(digits) << v;
    return o.str();
}

std::string MeasuredText(const Measurement& m) {
    return "{\"deals\": " + std::to_string(m.deals) + ", \"perfect\": " + Fixed(m.perfect) + ", \"bot\": " +
           Fixed(m.bot) + ", \"unknown\": " + Fixed(m.unknown) + ", \"touchable\": " + Fixed(m.touchable, 2) +
           ", \"nodes\": " + Fixed(m.nodes, 1) + ", \"maxNodes\": " + std::to_string(m.maxNodes) +
           ", \"seconds\": " + Fixed(m.seconds, 3) + "}";
}

// A failure to create the folder is not reported at once; it shows when the temporary file cannot
// be opened. The rename sets ec afresh, so an earlier error does not linger in it.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Written aside and renamed, so an interrupted run never leaves half a file.
    auto temp = path;
    // Appending to the path keeps the folder and full name, as in main.json.part, so the rename
    // stays within one folder.
    temp += ".part";
    {
        // Binary mode stops Windows from turning each newline into two characters, so the same
        // levels give the same bytes on every platform.
        std::ofstream out(temp, std::ios::binary);
        if (!out) {
            engine::Log::Error("cannot write " + temp.string());
            return false;
        }
        out << text;
        if (!out) {
            engine::Log::Error("writing " + temp.string() + " failed");
            return false;
        }
    }
    // The stream went out of scope just above, which flushes and closes it. Renaming earlier could
    // move a file whose text was still buffered, and Windows may refuse to rename an open one.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        engine::Log::Error("cannot move " + temp.string() + " into place: " + ec.message());
        return false;
    }
    return true;
}

// Anything but an object at the top level is refused, so callers can look up keys straight away.
// On failure the reason is logged and out is left as it was.
bool ReadJson(const std::filesystem::path& path, json& out) {
    const engine::ContentFile file = engine::ReadContentFile(path);
    if (!file.ok()) {
        engine::Log::Error(file.error);
        return false;
    }
    std::string error;
    auto parsed = ParseStrictJson(file.text, error);
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error(path.string() + " is not a JSON object" + (error.empty() ? "" : ": " + error));
        return false;
    }
    out = std::move(*parsed);
    return true;
}

// Needs a fresh level, because cells are appended. Only types and cells are required; the other
// keys fall back to defaults. It checks the form of the data, not whether the layout is valid,
// which is what Layout::Problem answers.
bool ReadLevel(const json& j, StoredLevel& level, std::string& why) {
    if (!j.is_object() || !j.contains("types") || !j["types"].is_number_integer() || !j.contains("cells") ||
        !j["cells"].is_array()) {
        why = "a level has no whole \"types\" or no \"cells\" list";
        return false;
    }
    level.layout.types = j["types"].get<int>();
    for (const auto& c : j["cells"]) {
        if (!c.is_array() || c.size() != 3 || !c[0].is_number_integer() || !c[1].is_number_integer() ||
            !c[2].is_number_integer()) {
            why = "a cell is not [sheet, row, column]";
            return false;
        }
        level.layout.cells.push_back({c[0].get<int>(), c[1].get<int>(), c[2].get<int>()});
    }
    if (j.contains("knobs") && j["knobs"].is_object()) {
        const auto& k = j["knobs"];
        level.knobs.shape = k.value("shape", std::string());
        level.knobs.tiles = k.value("tiles", 0);
        level.knobs.sheets = k.value("sheets", 0);
        level.knobs.spread = k.value("spread", 0);
    }
    // Main and daily files do not hold these two, so 0 and false there mean "not recorded" rather
    // than a level that missed its target.
    level.attempts = j.value("attempts", 0);
    level.met = j.value("met", false);
    if (j.contains("measured") && j["measured"].is_object()) {
        const auto& m = j["measured"];
        level.measured.deals = m.value("deals", 0);
        level.measured.perfect = m.value("perfect", 0.0);
        level.measured.bot = m.value("bot", 0.0);
        level.measured.unknown = m.value("unknown", 0.0);
        level.measured.touchable = m.value("touchable", 0.0);
        level.measured.nodes = m.value("nodes", 0.0);
        level.measured.maxNodes = m.value("maxNodes", std::uint64_t{0});
        level.measured.seconds = m.value("seconds", 0.0);
    }
    return true;
}

bool ReadGenerator(const json& j, StoredTrack& out, const std::filesystem::path& path) {
    if (!j.contains("generator") || !j["generator"].is_object()) {
        engine::Log::Error(path.string() + " does not record its generator");
        return false;
    }
    out.version = j["generator"].value("version", 0);
    // The type of the default decides the type read: a plain 0 would squeeze the seed into an int
    // and lose its upper bits.
    out.seed = j["generator"].value("seed", std::uint64_t{0});
    return true;
}

}  // namespace

// first records where this chunk starts in its track, and ReadChunk hands it back so that the
// caller can put chunks in order.
bool WriteChunk(const std::filesystem::path& path, Track track, std::uint64_t seed, int first,
                const std::vector<StoredLevel>& levels) {
    std::string text = "{\"generator\": " + GeneratorText(seed) + ", \"track\": \"" +
                       (track == Track::Main ? "main" : "daily") + "\", \"first\": " + std::to_string(first) +
                       ", \"levels\": [";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        // The separator goes before each level except the first, since JSON allows no comma after
        // the last.
        text += i ? ",\n" : "\n";
        text += "{\"types\": " + std::to_string(l.layout.types) + ", \"cells\": " + CellsText(l.layout) +
                ", \"knobs\": " + KnobsText(l.knobs) + ", \"attempts\": " + std::to_string(l.attempts) +
                ", \"met\": " + (l.met ? "true" : "false") + ", \"measured\": " + MeasuredText(l.measured) + "}";
    }
    text += "\n]}\n";
    return WriteText(path, text);
}

// Appends every level of a JSON list; the first bad one is logged with its number and stops the read.
bool ReadLevels(const json& list, const std::filesystem::path& path, StoredTrack& out) {
    for (const auto& l : list) {
        StoredLevel level;
        std::string why;
        if (!ReadLevel(l, level, why)) {
            // The number counts everything read into out so far, not the place in this list. If
            // ReadDaily has taken a first month of 31 levels and one day of the second, a bad next
            // day is reported as level 33.
            engine::Log::Error(path.string() + ": level " + std::to_string(out.levels.size() + 1) + ": " + why);
            return false;
        }
        // Levels appended before a bad one stay in out, so a caller that gets false should not use
        // the track as complete.
        out.levels.push_back(std::move(level));
    }
    return true;
}

// Appends to the levels already in out, so chunks read in order build up one track; version and
// seed are those of the chunk read last.
bool ReadChunk(const std::filesystem::path& path, int& first, StoredTrack& out) {
    try {
        json j;
        if (!ReadJson(path, j) || !ReadGenerator(j, out, path)) return false;
        first = j.value("first", 0);
        if (!j.contains("levels") || !j["levels"].is_array()) return false;
        return ReadLevels(j["levels"], path, out);
    } catch (const json::exception& e) {
        // Reached when a key is present with the wrong type, such as a seed written as text:
        // value() uses its default only for a missing key and throws otherwise.
        engine::Log::Error(path.string() + ": " + e.what());
        return false;
    }
}

// A level carries no number of its own here; its place in the list is its number, so the order of
// the track must be kept.
bool WriteMain(const std::filesystem::path& path, const StoredTrack& track) {
    std::string text = "{\"generator\": " + GeneratorText(track.seed) + ",\n\"levels\": [";
    for (std::size_t i = 0; i < track.levels.size(); ++i) {
        const auto& l = track.levels[i];
        text += i ? ",\n" : "\n";
        text += "{\"types\": " + std::to_string(l.layout.types) + ", \"cells\": " + CellsText(l.layout) +
                ", \"knobs\": " + KnobsText(l.knobs) + "}";
    }
    text += "\n]}\n";
    return WriteText(path, text);
}

bool ReadMain(const std::filesystem::path& path, StoredTrack& out) {
    try {
        json j;
        if (!ReadJson(path, j) || !ReadGenerator(j, out, path)) return false;
        if (!j.contains("levels") || !j["levels"].is_array()) {
            engine::Log::Error(path.string() + " has no \"levels\" list");
            return false;
        }
        return ReadLevels(j["levels"], path, out);
    } catch (const json::exception& e) {
        engine::Log::Error(path.string() + ": " + e.what());
        return false;
    }
}

std::vector<RewardSpec> MonthRewards(int month) {
    // Ten days, twenty days, the whole month: coins, then a perk, then wheel tickets.
    static const char* const kPerks[3] = {"Hint", "Shuffle", "Undo"};
    // For month 4 this gives 190 coins, two Shuffle and three tickets. Coins run from 150 in month
    // 0 to 260 in month 11, and the perk repeats every three months.
    return {{"Coin", 150 + 10 * month}, {kPerks[month % 3], 2}, {"WheelTicket", 3}};
}

bool WriteDaily(const std::filesystem::path& path, const StoredTrack& track) {
    std::string text = "{\"generator\": " + GeneratorText(track.seed) + ",\n\"months\": [";
    std::size_t index = 0;
    for (int m = 0; m < 12; ++m) {
        text += m ? ",\n" : "\n";
        text += "{\"month\": \"" + std::string(kMonthNames[m]) + "\", \"rewards\": [";
        auto rewards = MonthRewards(m);
        for (std::size_t r = 0; r < rewards.size(); ++r) {
            if (r) text += ", ";
            text += "{\"type\": \"" + rewards[r].type + "\", \"amount\": " + std::to_string(rewards[r].amount) + "}";
        }
        text += "], \"levels\": [";
        // The day restarts with each month while index runs on through the track: day 3 of month 1
        // takes levels[33], after the 31 levels of month 0. Levels beyond the last day are
        // ignored.
        for (int d = 1; d <= MonthLength(m); ++d, ++index) {
            // Nothing has reached the disk yet, so stopping here leaves an existing file
            // untouched.
            if (index >= track.levels.size()) {
                engine::Log::Error("the daily track has too few levels for " + std::string(kMonthNames[m]));
                return false;
            }
            const auto& l = track.levels[index];
            text += d > 1 ? ",\n  " : "\n  ";
            // Both halves of the ref count from 1, so m = 1 and d = 3 give "2/3".
            text += "{\"day\": " + std::to_string(d) + ", \"ref\": \"" + std::to_string(m + 1) + "/" +
                    std::to_string(d) + "\", \"types\": " + std::to_string(l.layout.types) +
                    ", \"cells\": " + CellsText(l.layout) + ", \"knobs\": " + KnobsText(l.knobs) + "}";
        }
        text += "]}";
    }
    text += "\n]}\n";
    return WriteText(path, text);
}

// Joins the months into one flat list in file order; the month names, days and refs are not read.
// Both pointers may be null, and monthLengths lets a caller split the list again.
bool ReadDaily(const std::filesystem::path& path, StoredTrack& out, std::vector<std::vector<RewardSpec>>* rewards,
               std::vector<int>* monthLengths) {
    try {
        json j;
        if (!ReadJson(path, j) || !ReadGenerator(j, out, path)) return false;
        if (!j.contains("months") || !j["months"].is_array()) {
            engine::Log::Error(path.string() + " has no \"months\" list");
            return false;
        }
        for (const auto& m : j["months"]) {
            if (!m.is_object() || !m.contains("levels") || !m["levels"].is_array()) {
                engine::Log::Error(path.string() + ": a month has no \"levels\" list");
                return false;
            }
            if (rewards) {
                std::vector<RewardSpec> list;
                if (m.contains("rewards") && m["rewards"].is_array()) {
                    for (const auto& r : m["rewards"]) {
                        if (r.is_object()) list.push_back({r.value("type", std::string()), r.value("amount", 0)});
                    }
                }
                // Pushed even when the month has no rewards, so that entry i still belongs to
                // month i.
                rewards->push_back(std::move(list));
            }
            if (monthLengths) monthLengths->push_back(static_cast<int>(m["levels"].size()));
            if (!ReadLevels(m["levels"], path, out)) return false;
        }
        return true;
    } catch (const json::exception& e) {
        engine::Log::Error(path.string() + ": " + e.what());
        return false;
    }
}

// Adds chests until their goals together cover the given number of levels; the last may reach past
// it, and zero levels give no chests. Each goal counts from the chest before, not from the start,
// so both stretches must be positive for the loop to end.
std::vector<Gift> ProgressGifts(int levels) {
    std::vector<Gift> gifts;
    static const char* const kPerks[3] = {"Hint", "Undo", "Shuffle"};
    int reached = 0;
    for (int i = 0; reached < levels; ++i) {
        Gift g;
        g.goal = i == 0 ? kFirstStretch : kStretch;
        // Mostly coins that grow slowly with the climb; a perk every fourth
        // chest and a wheel ticket every tenth, so a chest is worth opening.
        if (i % 10 == 9) {
            // Tested first because the two cycles overlap: chest i = 19 fits both and gets the
            // ticket, not a perk.
            g.reward = {"WheelTicket", 2};
        } else if (i % 4 == 3) {
            // The perk changes each time and the amount grows by one every 40 chests: i = 3 gives
            // one Hint, i = 7 one Undo, i = 43 two Undo.
            g.reward = {kPerks[(i / 4) % 3], 1 + i / 40};
        } else {
            // Coins rise by 10 every five chests, so i = 12 gives 120, and stay at 300 from i =
            // 100 on.
            g.reward = {"Coin", std::min(300, 100 + 10 * (i / 5))};
        }
        reached += g.goal;
        gifts.push_back(g);
    }
    return gifts;
}

// The seed is only recorded in the header; ProgressGifts does not depend on it.
bool WriteGifts(const std::filesystem::path& path, const std::vector<Gift>& gifts, std::uint64_t seed) {
    std::string text = "{\"generator\": " + GeneratorText(seed) + ",\n\"gifts\": [";
    for (std::size_t i = 0; i < gifts.size(); ++i) {
        text += i ? ",\n" : "\n";
        text += "{\"goal\": " + std::to_string(gifts[i].goal) + ", \"reward\": {\"type\": \"" + gifts[i].reward.type +
                "\", \"amount\": " + std::to_string(gifts[i].reward.amount) + "}}";
    }
    text += "\n]}\n";
    return WriteText(path, text);
}

// One line per level, with columns in the header's order. Tiles and sheets are counted from the
// layout itself, not copied from the knobs. A track read from a main or daily file shows zeros for
// the measured columns.
bool WriteMeasureTable(const std::filesystem::path& path, const StoredTrack& track) {
    std::string text = "# level tiles sheets types shape perfect bot unknown touchable met\n";
    for (std::size_t i = 0; i < track.levels.size(); ++i) {
        const auto& l = track.levels[i];
        const auto& m = l.measured;
        text += std::to_string(i + 1) + ' ' + std::to_string(l.layout.cells.size()) + ' ' +
                std::to_string(l.layout.Sheets()) + ' ' + std::to_string(l.layout.types) + ' ' + l.knobs.shape + ' ' +
                Fixed(m.perfect) + ' ' + Fixed(m.bot) + ' ' + Fixed(m.unknown) + ' ' + Fixed(m.touchable, 2) + ' ' +
                (l.met ? "1" : "0") + '\n';
    }
    return WriteText(path, text);
}

}  // namespace levels
