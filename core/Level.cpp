/*
 * Tells whether a level is open, passed and fit to deal, and keeps its star counts within 0 to
 * kMaxStars. Open and passed are not stored but derived on each call from the player's highest
 * unlocked level. The fitness check groups the cells by sheet to find gaps.
 */
#include "core/Level.hpp"

#include <algorithm>

#include "core/GameRules.hpp"
#include "persistence/Player.hpp"
#include "ui/Strings.hpp"

namespace {

int UnlockedLevel() {
    // Without a profile only the first level is open, as on a first launch.
    const Player* player = Player::Instance();
    return player ? player->UnlockedLevel() : 1;
}

}  // namespace

std::string Level::Name() const { return Strings::Format("level.name", {std::to_string(LevelNumber)}); }

// With level 5 unlocked, 4 is passed, 5 is neither locked nor passed, and 6 is locked.
bool Level::IsLock() const { return UnlockedLevel() < LevelNumber; }

bool Level::IsPassed() const { return LevelNumber < UnlockedLevel(); }

void Level::SetStarCount(int starCount) { mStarNumber = std::clamp(starCount, 0, GameRules::kMaxStars); }

void Level::SetStarClaimed(int count) { mClaimedStarNumber = std::clamp(count, 0, GameRules::kMaxStars); }

bool Level::ConvertStarToCoin(int starNumber) {
    // With 1 star claimed, a call with 3 succeeds and a repeat with 3 is refused.
    if (mClaimedStarNumber >= starNumber) return false;
    mClaimedStarNumber = std::clamp(starNumber, 0, GameRules::kMaxStars);
    return true;
}

void Level::SetCellsAndTypeNumber(std::vector<CellData> cells, int typeNumber) {
    Cells = std::move(cells);
    TypeNumber = typeNumber;
}

std::vector<std::vector<CellData>> Level::ArrngedCells() const {
    std::vector<std::vector<CellData>> sheets;
    if (Cells.empty()) return sheets;
    int top = Cells.front().SheetNumber;
    for (const CellData& cell : Cells) top = std::max(top, cell.SheetNumber);
    // When every sheet is negative top is too, and the cast below would turn -2 into a huge size.
    if (top < 0) return sheets;
    sheets.resize(static_cast<std::size_t>(top) + 1);
    for (const CellData& cell : Cells) {
        if (cell.SheetNumber >= 0) sheets[static_cast<std::size_t>(cell.SheetNumber)].push_back(cell);
    }
    return sheets;
}

bool Level::HasSheetWithouCells() const {
    if (Cells.empty()) return false;
    int top = Cells.front().SheetNumber;
    for (const CellData& cell : Cells) top = std::max(top, cell.SheetNumber);
    if (top < 0) return false;
    // Sheets 0..top need at least top + 1 cells; checking that first keeps a
    // huge sheet number from building a group per sheet.
    if (static_cast<std::size_t>(top) >= Cells.size()) return true;
    // Cells on sheets 0, 0 and 2 pass the count check above, yet sheet 1 is empty.
    for (const auto& sheet : ArrngedCells()) {
        if (sheet.empty()) return true;
    }
    return false;
}

bool Level::IsCorrect() const {
    // The sheet check reports no gap for an empty layout, so that case is refused here.
    if (!HasCells()) return false;
    if (Cells.size() % 3 != 0) return false;
    if (TypeNumber <= 0) return false;
    return !HasSheetWithouCells();
}
