#pragma once
#include <string>
#include <vector>

#include "core/CellData.hpp"
#include "core/GameRules.hpp"
#include "core/LevelType.hpp"

// One authored level, kept for the whole run: its layout, how many tile
// pictures it deals, and the stars of its last completion.
class Level {
public:
    explicit Level(LevelType type) : mTypeOfLevel(type) {}
    virtual ~Level() = default;

    int LevelNumber = 0;
    int TypeNumber = 0;
    std::vector<CellData> Cells;

    int StarNumber() const { return mStarNumber; }
    int ClaimedStarNumber() const { return mClaimedStarNumber; }
    LevelType TypeOfLevel() const { return mTypeOfLevel; }

    virtual std::string Name() const;
    virtual bool IsLock() const;
    virtual bool IsPassed() const;

    void SetLevelNumber(int number) { LevelNumber = number; }
    void SetStarCount(int starCount);
    void SetStarClaimed(int count);
    int GetStarCoinAmount(int star) const { return star > 0 ? GameRules::kCoinsPerStar : 0; }
    // Stars are paid once: a count at or below what was already cashed is refused.
    bool ConvertStarToCoin(int starNumber);
    void SetCellsAndTypeNumber(std::vector<CellData> cells, int typeNumber);

    bool HasCells() const { return !Cells.empty(); }
    // Cells grouped by sheet 0..top; must not be called on an empty layout.
    std::vector<std::vector<CellData>> ArrngedCells() const;
    bool HasSheetWithouCells() const;
    bool IsCorrect() const;

private:
    int mStarNumber = 0;
    int mClaimedStarNumber = 0;
    LevelType mTypeOfLevel;
};
