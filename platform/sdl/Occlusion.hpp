#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/DrawList.hpp"

namespace platform::sdl {

// Finds what opaque pieces drawn later hide, so those blits are left out. The
// covers are kept by cells of the output, so a piece is tested against its
// neighbours only.
class Occlusion {
public:
    // Per item, which of its pieces are still seen inside clip (see kWholeItem);
    // 0 for an item left out. With culling off every item inside clip is drawn whole.
    const std::vector<std::uint64_t>& Cull(const DrawList& list, const SDL_Rect& clip, bool culling, int& culled);

private:
    void AddCover(const SDL_Rect& r);
    bool IsCovered(const SDL_Rect& r);

    std::vector<std::uint64_t> mPieces;
    std::vector<SDL_Rect> mCovers, mFragments, mScratch, mNear;
    std::vector<std::vector<int>> mCoverCells;
    std::vector<unsigned> mCoverStamp;
    unsigned mStamp = 0;
    int mCellsX = 0, mCellsY = 0;
};

}  // namespace platform::sdl
