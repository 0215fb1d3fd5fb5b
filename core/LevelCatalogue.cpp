#include "core/LevelCatalogue.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "core/LevelReader.hpp"
#include "engine/ContentFile.hpp"

namespace {

constexpr int kLargestCoordinate = LevelReader::kLargestCoordinate;

// A level built in code may hold any float: its text is made without
// converting a float to an int it may not fit.
std::string Coordinate(float v) {
    if (v == std::trunc(v) && std::fabs(v) <= static_cast<float>(kLargestCoordinate)) {
        return std::to_string(static_cast<int>(v));
    }
    std::ostringstream text;
    text << v;
    return text.str();
}

std::string CellText(const CellData& cell) {
    return "(sheet " + std::to_string(cell.SheetNumber) + ", row " + Coordinate(cell.Pos.x) + ", column " +
           Coordinate(cell.Pos.y) + ")";
}

}  // namespace

std::string LevelCatalogue::Validate(const Level& level, const Rules& rules) {
    if (!level.HasCells()) return "it has no cells";
    if (level.Cells.size() % 3 != 0) {
        return "its " + std::to_string(level.Cells.size()) + " cells are not a multiple of 3";
    }
    if (level.TypeNumber <= 0) return "its tile type count " + std::to_string(level.TypeNumber) + " is not above 0";
    for (const CellData& cell : level.Cells) {
        // A negative sheet belongs to no sheet of the board and would pass the other rules unseen.
        if (cell.SheetNumber < 0) return "cell " + CellText(cell) + " lies on a negative sheet";
    }
    // The grouping of Level::ArrngedCells, counted instead of copied.
    int top = 0;
    for (const CellData& cell : level.Cells) top = std::max(top, cell.SheetNumber);
    // More sheets than cells leaves one empty; the count also keeps a sheet
    // number of two billion from asking for two billion groups.
    if (static_cast<std::size_t>(top) >= level.Cells.size()) {
        return "sheet " + std::to_string(top) + " lies above sheets that have no cells";
    }
    std::vector<int> perSheet(static_cast<std::size_t>(top) + 1, 0);
    for (const CellData& cell : level.Cells) ++perSheet[static_cast<std::size_t>(cell.SheetNumber)];
    for (std::size_t s = 0; s < perSheet.size(); ++s) {
        if (perSheet[s] == 0) {
            return "sheet " + std::to_string(s) + " has no cells although sheet " + std::to_string(top) +
                   " lies above it";
        }
    }
    const int even = rules.ColoumNumber, odd = rules.ColoumNumber - 1;
    for (const CellData& cell : level.Cells) {
        int size = cell.SheetNumber % 2 == 0 ? even : odd;
        float r = cell.Pos.x, c = cell.Pos.y;
        // The range first (written so that NaN fails it): only a float inside
        // the grid may be converted to an int.
        if (!(r >= 1 && r <= static_cast<float>(size) && c >= 1 && c <= static_cast<float>(size))) {
            return "cell " + CellText(cell) + " lies outside the " + std::to_string(size) + " x " +
                   std::to_string(size) + " grid of " + (cell.SheetNumber % 2 == 0 ? "an even" : "an odd") + " sheet";
        }
        if (r != std::trunc(r) || c != std::trunc(c)) {
            return "cell " + CellText(cell) + " is not on a whole row and column";
        }
    }
    const std::size_t stride = static_cast<std::size_t>(even + 1) * static_cast<std::size_t>(even + 1);
    std::vector<bool> taken(perSheet.size() * stride, false);
    for (const CellData& cell : level.Cells) {
        std::size_t key = static_cast<std::size_t>(cell.SheetNumber) * stride +
                          static_cast<std::size_t>(cell.Pos.x) * static_cast<std::size_t>(even + 1) +
                          static_cast<std::size_t>(cell.Pos.y);
        if (taken[key]) return "two cells share the position " + CellText(cell);
        taken[key] = true;
    }
    if (level.TypeNumber > rules.FaceCount) {
        return "its " + std::to_string(level.TypeNumber) + " tile types exceed the " + std::to_string(rules.FaceCount) +
               " faces of the smallest tile-face set";
    }
    return {};
}

LevelCatalogue::Result LevelCatalogue::Parse(std::string_view text, const Rules& rules) {
    Result result;
    LevelReader r(text);
    auto refuse = [&](std::string message) {
        result.levels.clear();
        result.error = std::move(message);
        return result;
    };
    // An editor's mark would otherwise read as "not valid JSON at byte 0".
    if (text.starts_with("\xEF\xBB\xBF")) {
        return refuse("the level file starts with a byte-order mark; save it as UTF-8 without one");
    }
    if (r.Peek() != '{') return refuse(r.AtEnd() ? "the level file is not valid JSON (it is empty)"
                                                  : "the level file has no \"levels\" list");
    r.Eat('{');
    bool sawLevels = false;
    std::vector<std::string> seen;
    std::string key;
    if (!r.Eat('}')) {
        do {
            if (!r.Key(seen, key) || !r.Expect(':')) return refuse(r.error);
            if (!r.duplicate.empty()) {
                return refuse("the level file gives the key \"" + r.duplicate + "\" twice in one object");
            }
            if (key != "levels" || r.Peek() != '[') {
                if (!r.Skip()) return refuse(r.error);
                if (!r.duplicate.empty()) {
                    return refuse("the level file gives the key \"" + r.duplicate + "\" twice in one object (in \"" +
                                  key + "\")");
                }
                continue;
            }
            r.Eat('[');
            sawLevels = true;
            result.levels.clear();
            if (r.Eat(']')) continue;
            do {
                // Refused before the entry is read: a file of a million levels
                // would otherwise be read whole first.
                if (result.levels.size() >= static_cast<std::size_t>(std::max(rules.MaxLevels, 0))) {
                    return refuse("the level file lists more than " + std::to_string(rules.MaxLevels) +
                                  " levels, the most the game has");
                }
                auto level = std::make_shared<NormalLevel>();
                level->SetLevelNumber(static_cast<int>(result.levels.size()) + 1);
                std::string problem;
                if (!r.ReadLevel(*level, problem)) return refuse(r.error);
                if (problem.empty()) problem = Validate(*level, rules);
                if (!problem.empty()) {
                    return refuse("level " + std::to_string(level->LevelNumber) + " is refused: " + problem);
                }
                // 2120 layouts stay in memory for the whole run: no slack after the last cell.
                level->Cells.shrink_to_fit();
                result.levels.push_back(std::move(level));
            } while (r.Eat(','));
            if (!r.Expect(']')) return refuse(r.error);
        } while (r.Eat(','));
        if (!r.Expect('}')) return refuse(r.error);
    }
    if (!r.AtEnd()) {
        r.Syntax();
        return refuse(r.error);
    }
    if (!sawLevels) return refuse("the level file has no \"levels\" list");
    if (result.levels.empty()) return refuse("the level file lists no levels");
    return result;
}

LevelCatalogue::Result LevelCatalogue::LoadFile(const std::filesystem::path& path, const Rules& rules) {
    const engine::ContentFile file = engine::ReadContentFile(path);
    if (!file.ok()) {
        Result result;
        result.error = "the level file " + file.error;
        return result;
    }
    Result result = Parse(file.text, rules);
    if (!result.ok()) result.error = path.string() + ": " + result.error;
    return result;
}
