#pragma once
#include <memory>

#include "core/BlockCell.hpp"

// One pending arrangement of the deck row: what the slots show once the move
// of RequestedCell has landed.
class DeckBlocksData {
public:
    DeckBlocksData(std::shared_ptr<BlockCell> requestedCell, BlockList arranged, BlockList solved)
        : mRequestedCell(std::move(requestedCell)), mReservedBlocks(std::move(arranged)), mSolvedBlocks(std::move(solved)) {}

    const std::shared_ptr<BlockCell>& RequestedCell() const { return mRequestedCell; }
    // The row in slot order, tiles about to leave in a match included.
    const BlockList& reservedBlocks() const { return mReservedBlocks; }
    // The moved tile's triple when the move completed one; otherwise empty.
    const BlockList& SolvedBlocks() const { return mSolvedBlocks; }
    bool HasSolved() const { return !mSolvedBlocks.empty(); }
    // reservedBlocks without SolvedBlocks, order kept.
    BlockList Remaining() const;

private:
    std::shared_ptr<BlockCell> mRequestedCell;
    BlockList mReservedBlocks;
    BlockList mSolvedBlocks;
};
