#include "core/LevelCatalogue.hpp"

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::string CellText(const CellData& cell) {
    return "(sheet " + std::to_string(cell.SheetNumber) + ", row " + std::to_string(static_cast<int>(cell.Pos.x)) +
           ", column " + std::to_string(static_cast<int>(cell.Pos.y)) + ")";
}

// Whole numbers that fit an int; 2.0 or 1e9999 are refused rather than rounded.
bool ReadInt(const json& value, int& out) {
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

std::string ReadLevel(const json& entry, NormalLevel& level) {
    if (!entry.is_object()) return "the entry is not an object";
    auto types = entry.find("types");
    if (types == entry.end() || !ReadInt(*types, level.TypeNumber)) return "\"types\" is missing or not a whole number";
    auto cells = entry.find("cells");
    if (cells == entry.end() || !cells->is_array()) return "\"cells\" is missing or not a list";
    level.Cells.reserve(cells->size());
    for (std::size_t i = 0; i < cells->size(); ++i) {
        const json& cell = (*cells)[i];
        int sheet = 0, row = 0, col = 0;
        if (!cell.is_array() || cell.size() != 3 || !ReadInt(cell[0], sheet) || !ReadInt(cell[1], row) ||
            !ReadInt(cell[2], col)) {
            return "cell " + std::to_string(i + 1) + " is not three whole numbers [sheet, row, column]";
        }
        level.Cells.push_back(CellData{sheet, {static_cast<float>(row), static_cast<float>(col)}, true});
    }
    return {};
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
    auto sheets = level.ArrngedCells();
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (sheets[s].empty()) {
            return "sheet " + std::to_string(s) + " has no cells although sheet " + std::to_string(sheets.size() - 1) +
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
    std::vector<bool> taken(sheets.size() * stride, false);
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
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        result.error = "the level file is not valid JSON";
        return result;
    }
    auto levels = document.is_object() ? document.find("levels") : document.end();
    if (!document.is_object() || levels == document.end() || !levels->is_array()) {
        result.error = "the level file has no \"levels\" list";
        return result;
    }
    if (levels->empty()) {
        result.error = "the level file lists no levels";
        return result;
    }
    result.levels.reserve(levels->size());
    for (std::size_t i = 0; i < levels->size(); ++i) {
        auto level = std::make_shared<NormalLevel>();
        level->SetLevelNumber(static_cast<int>(i) + 1);
        std::string problem = ReadLevel((*levels)[i], *level);
        if (problem.empty()) problem = Validate(*level, rules);
        if (!problem.empty()) {
            result.levels.clear();
            result.error = "level " + std::to_string(i + 1) + " is refused: " + problem;
            return result;
        }
        result.levels.push_back(std::move(level));
    }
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
