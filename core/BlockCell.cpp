#include "core/BlockCell.hpp"


void BlockCell::SetData(int sheet, int id, engine::Vector2 position) {
    mSheetNumber = sheet;
    mPositionInSheet = position;
    SetID(id);
}

void BlockCell::SetID(int id) {
    mId = id;
    // The face image of the id comes from the equipped face set (BlockSignData)
    // once the face sets exist; until then the id alone names the picture, and
    // the deal and the shuffle say once per call that faces were skipped.
}

bool BlockCell::IsCovered(int sheet, engine::Vector2 pos, const BlockList& board) {
    const int parity = sheet % 2;
    // An odd sheet sits half a cell down and right of the even grid: the other
    // parity overlaps a tile at its own cell and at three neighbours.
    static constexpr float kOddOffsets[3][2] = {{0, 1}, {1, 1}, {1, 0}};
    static constexpr float kEvenOffsets[3][2] = {{-1, 0}, {-1, -1}, {0, -1}};
    const auto& offsets = parity != 0 ? kOddOffsets : kEvenOffsets;

    for (const auto& tile : board) {
        if (tile->mSheetNumber > sheet && SamePosition(tile->mPositionInSheet, pos)) return true;
    }
    for (const auto& offset : offsets) {
        engine::Vector2 neighbour{pos.x + offset[0], pos.y + offset[1]};
        for (const auto& tile : board) {
            if (tile->mSheetNumber > sheet && tile->mSheetNumber % 2 != parity &&
                SamePosition(tile->mPositionInSheet, neighbour)) {
                return true;
            }
        }
    }
    return false;
}

void BlockCell::CheckForDisable(const BlockList& board) {
    mIsTouchAbleInPuzzle = !IsCovered(mSheetNumber, mPositionInSheet, board);
    OnBlockTouchablityChange.Invoke(mIsTouchAbleInPuzzle);
}
