#include "core/LevelCatalogue.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/LevelReader.hpp"

namespace {

std::string CellText(const CellData& cell) {
    return "(sheet " + std::to_string(cell.SheetNumber) + ", row " + std::to_string(static_cast<int>(cell.Pos.x)) +
           ", column " + std::to_string(static_cast<int>(cell.Pos.y)) + ")";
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
        if (r != static_cast<float>(static_cast<int>(r)) || c != static_cast<float>(static_cast<int>(c))) {
            return "cell " + CellText(cell) + " is not on a whole row and column";
        }
        if (r < 1 || r > static_cast<float>(size) || c < 1 || c > static_cast<float>(size)) {
            return "cell " + CellText(cell) + " lies outside the " + std::to_string(size) + " x " +
                   std::to_string(size) + " grid of " + (cell.SheetNumber % 2 == 0 ? "an even" : "an odd") + " sheet";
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
    if (r.Peek() != '{') return refuse(r.AtEnd() ? "the level file is not valid JSON (it is empty)"
                                                  : "the level file has no \"levels\" list");
    r.Eat('{');
    bool sawLevels = false;
    std::string key;
    if (!r.Eat('}')) {
        do {
            key.clear();
            if (!r.String(&key) || !r.Expect(':')) return refuse(r.error);
            if (key != "levels" || r.Peek() != '[') {
                if (!r.Skip()) return refuse(r.error);
                continue;
            }
            r.Eat('[');
            sawLevels = true;
            result.levels.clear();
            if (r.Eat(']')) continue;
            do {
                auto level = std::make_shared<NormalLevel>();
                level->SetLevelNumber(static_cast<int>(result.levels.size()) + 1);
                std::string problem;
                if (!r.ReadLevel(*level, problem)) return refuse(r.error);
                if (problem.empty()) problem = Validate(*level, rules);
                if (!problem.empty()) {
                    return refuse("level " + std::to_string(level->LevelNumber) + " is refused: " + problem);
                }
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Result result;
        result.error = "the level file " + path.string() + " cannot be read";
        return result;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Result result = Parse(text, rules);
    if (!result.ok()) result.error = path.string() + ": " + result.error;
    return result;
}
