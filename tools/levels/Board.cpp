/*
 * Converts a bare layout into the game's own level record and lets the game's validator judge that
 * record, so the tools and the loader share one set of rules.
 */
#include "tools/levels/Board.hpp"

#include <algorithm>

#include "core/GameRules.hpp"
#include "core/LevelCatalogue.hpp"

namespace levels {

// Sheets count from 0: cells on 0 and 2 give 3, no cells give 0.
int Layout::Sheets() const {
    int top = -1;
    for (const Cell& c : cells) top = std::max(top, c.sheet);
    return top + 1;
}

std::shared_ptr<NormalLevel> Layout::ToLevel(int number) const {
    auto level = std::make_shared<NormalLevel>();
    std::vector<CellData> data;
    data.reserve(cells.size());
    for (const Cell& c : cells) data.push_back(CellData{c.sheet, {float(c.row), float(c.col)}, true});
    level->SetCellsAndTypeNumber(std::move(data), types);
    level->SetLevelNumber(number);
    return level;
}

std::string Layout::Problem() const {
    return LevelCatalogue::Validate(*ToLevel(1), {GameRules::kColoumNumber, GameRules::kTileFacesPerSet});
}

}  // namespace levels
