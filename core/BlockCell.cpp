#include "core/BlockCell.hpp"

#include "core/BlockSignData.hpp"
#include "core/BoardGrid.hpp"


void BlockCell::SetData(int sheet, int id, engine::Vector2 position) {
    mSheetNumber = sheet;
    mPositionInSheet = position;
    mOnGrid = BoardGrid::CellOf(position, mRow, mCol);
    SetID(id);
}

void BlockCell::SetID(int id) {
    mId = id;
    // Without face sets in the world (the level tools, rule tests) the id alone names the tile.
    if (const auto* signs = BlockSignData::Instance()) mIdIcon = signs->GetSign(id);
}

bool BlockCell::Covers(int upperSheet, engine::Vector2 upperPos, int sheet, engine::Vector2 pos) {
    if (upperSheet <= sheet) return false;
    if (SamePosition(upperPos, pos)) return true;
    const int parity = sheet % 2;
    if (upperSheet % 2 == parity) return false;
    // An odd sheet sits half a cell down and right of the even grid: a higher
    // tile of the other parity overlaps a tile at its own cell and at three
    // neighbours; one of the same parity only at its own cell.
    static constexpr float kOddOffsets[3][2] = {{0, 1}, {1, 1}, {1, 0}};
    static constexpr float kEvenOffsets[3][2] = {{-1, 0}, {-1, -1}, {0, -1}};
    const auto& offsets = parity != 0 ? kOddOffsets : kEvenOffsets;
    for (const auto& offset : offsets) {
        if (SamePosition(upperPos, {pos.x + offset[0], pos.y + offset[1]})) return true;
    }
    return false;
}

bool BlockCell::IsCovered(int sheet, engine::Vector2 pos, const BlockList& board) {
    for (const auto& tile : board) {
        if (Covers(tile->mSheetNumber, tile->mPositionInSheet, sheet, pos)) return true;
    }
    return false;
}

void BlockCell::CheckForDisable(const BlockList& board) {
    mIsTouchAbleInPuzzle = !IsCovered(mSheetNumber, mPositionInSheet, board);
    OnBlockTouchablityChange.Invoke(mIsTouchAbleInPuzzle);
}

void BlockCell::CheckForDisable(const BoardGrid& grid) {
    mIsTouchAbleInPuzzle = !grid.IsCovered(mSheetNumber, mRow, mCol);
    OnBlockTouchablityChange.Invoke(mIsTouchAbleInPuzzle);
}
