/*
 * Filters the arranged row by pointer, so an unsolved tile sharing a solved tile's id stays.
 */
#include "core/DeckBlocksData.hpp"

#include <algorithm>

BlockList DeckBlocksData::Remaining() const {
    BlockList rest;
    rest.reserve(mReservedBlocks.size());
    for (const auto& tile : mReservedBlocks) {
        if (std::find(mSolvedBlocks.begin(), mSolvedBlocks.end(), tile) == mSolvedBlocks.end()) rest.push_back(tile);
    }
    return rest;
}
