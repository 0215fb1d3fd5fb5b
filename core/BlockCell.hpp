#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Math.hpp"

// One dealt tile. Owned by the buckets of GamePlayManager (shared, so a view
// or a running routine that still holds it after the next deal holds a live,
// detached tile rather than a dangling one).
class BlockCell {
public:
    enum class State { InPuzzle = 0, InDeck = 1, Solved = 2 };

    using BlockTouchablityChanged = std::function<void(bool isTouchable)>;
    engine::Event<bool> OnBlockTouchablityChange;

    engine::Vector2 PositionInSheet() const { return mPositionInSheet; }
    int SheetNumber() const { return mSheetNumber; }
    int Id() const { return mId; }
    // The face picture of the id in the equipped face set (empty without one).
    const std::string& IdIcon() const { return mIdIcon; }
    State CurrentState() const { return mCurrentState; }
    bool IsTouchAbleInPuzzle() const { return mIsTouchAbleInPuzzle; }

    void SetData(int sheet, int id, engine::Vector2 position);
    void SetID(int id);
    // Only the bucket store calls this; it keeps the buckets in step.
    void ChangeState(State state) { mCurrentState = state; }
    // Evaluates the cover rule against the board tiles.
    void CheckForDisable(const std::vector<std::shared_ptr<BlockCell>>& board);
    // The same, with the board already sorted by cell (the tile must be on a whole-number cell).
    void CheckForDisable(const class BoardGrid& grid);

    // The cover rule for one pair: whether a tile at (upperSheet, upperPos) lies over one at (sheet, pos).
    static bool Covers(int upperSheet, engine::Vector2 upperPos, int sheet, engine::Vector2 pos);
    // Whether a tile of sheet `sheet` at `pos` is covered by one of the board tiles.
    static bool IsCovered(int sheet, engine::Vector2 pos, const std::vector<std::shared_ptr<BlockCell>>& board);
    // The whole-number cell of the position, worked out once in SetData; false when it has none.
    bool GridCell(int& row, int& col) const {
        row = mRow;
        col = mCol;
        return mOnGrid;
    }
    bool OnGrid() const { return mOnGrid; }

    // The engine's vector equality: closer than 1e-5.
    static bool SamePosition(engine::Vector2 a, engine::Vector2 b) {
        float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy < 1e-10f;
    }

private:
    engine::Vector2 mPositionInSheet;
    int mSheetNumber = 0;
    int mId = 0;
    std::string mIdIcon;
    State mCurrentState = State::InPuzzle;
    bool mIsTouchAbleInPuzzle = false;
    int mRow = 0;
    int mCol = 0;
    bool mOnGrid = false;
};

using BlockList = std::vector<std::shared_ptr<BlockCell>>;
