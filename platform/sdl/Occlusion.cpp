/*
 * Works out which items of a drawing list, or which pieces of split pictures, can still be seen
 * inside a clip rectangle. Cull walks from the last item drawn to the first, so the covers
 * gathered so far are opaque rectangles that will be drawn over the item being tested. AddCover
 * files each cover in a grid of cells, and IsCovered gathers those near a rectangle for Covered to
 * subtract. The returned masks live in a member, so they hold only until the next Cull.
 */
#include "platform/sdl/Occlusion.hpp"

#include <algorithm>

namespace platform::sdl {

namespace {

constexpr int kCoverCell = 128;

// True when the rectangle lies entirely under the union of the covers.
bool Covered(const SDL_Rect& r, const std::vector<SDL_Rect>& covers, std::vector<SDL_Rect>& fragments,
             std::vector<SDL_Rect>& scratch) {
    // Fragments are what is left of r. Cover {20, 30, 50, 40} cuts {0, 0, 100, 100} into {0, 0,
    // 100, 30} above, {0, 70, 100, 30} below, {0, 30, 20, 40} left and {70, 30, 30, 40} right.
    fragments.clear();
    fragments.push_back(r);
    for (auto c = covers.begin(); c != covers.end(); ++c) {
        scratch.clear();
        for (const SDL_Rect& f : fragments) {
            if (!SDL_HasIntersection(&f, &*c)) {
                scratch.push_back(f);
                continue;
            }
            const int fx1 = f.x + f.w, fy1 = f.y + f.h, cx1 = c->x + c->w, cy1 = c->y + c->h;
            if (c->y > f.y) scratch.push_back({f.x, f.y, f.w, c->y - f.y});
            if (cy1 < fy1) scratch.push_back({f.x, cy1, f.w, fy1 - cy1});
            // The side strips span only the shared rows, so fragments never overlap.
            const int y0 = std::max(f.y, c->y), y1 = std::min(fy1, cy1);
            if (c->x > f.x) scratch.push_back({f.x, y0, c->x - f.x, y1 - y0});
            if (cx1 < fx1) scratch.push_back({cx1, y0, fx1 - cx1, y1 - y0});
        }
        fragments.swap(scratch);
        if (fragments.empty()) return true;
        // A wrong "not covered" costs a needless blit but hides nothing.
        if (fragments.size() > 48) return false;  // too ragged to be worth the search
    }
    return false;
}

}  // namespace

void Occlusion::AddCover(const SDL_Rect& r) {
    const int index = static_cast<int>(mCovers.size());
    mCovers.push_back(r);
    mCoverStamp.push_back(0);
    // The last pixel decides the last cell: x 100 with width 100 ends at 199 and touches cells 0
    // and 1.
    const int x0 = std::max(0, r.x / kCoverCell), x1 = std::min(mCellsX - 1, (r.x + r.w - 1) / kCoverCell);
    const int y0 = std::max(0, r.y / kCoverCell), y1 = std::min(mCellsY - 1, (r.y + r.h - 1) / kCoverCell);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) mCoverCells[static_cast<std::size_t>(y * mCellsX + x)].push_back(index);
    }
}

bool Occlusion::IsCovered(const SDL_Rect& r) {
    ++mStamp;
    mNear.clear();
    const int x0 = std::max(0, r.x / kCoverCell), x1 = std::min(mCellsX - 1, (r.x + r.w - 1) / kCoverCell);
    const int y0 = std::max(0, r.y / kCoverCell), y1 = std::min(mCellsY - 1, (r.y + r.h - 1) / kCoverCell);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (int index : mCoverCells[static_cast<std::size_t>(y * mCellsX + x)]) {
                auto& stamp = mCoverStamp[static_cast<std::size_t>(index)];
                // A cover spanning several cells is met in each; the stamp lets it through once
                // per query without clearing a set.
                if (stamp == mStamp) continue;
                stamp = mStamp;
                const SDL_Rect& c = mCovers[static_cast<std::size_t>(index)];
                if (SDL_HasIntersection(&c, &r)) {
                    mNear.push_back(c);
                }
            }
        }
    }
    if (mNear.empty()) return false;
    return Covered(r, mNear, mFragments, mScratch);
}

const std::vector<std::uint64_t>& Occlusion::Cull(const DrawList& list, const SDL_Rect& clip, bool culling,
                                                  int& culled) {
    const std::vector<DrawItem>& items = list.items();
    mPieces.assign(items.size(), std::uint64_t{0});
    mCovers.clear();
    mCoverStamp.clear();
    mCellsX = std::max(1, (list.outputWidth() + kCoverCell - 1) / kCoverCell);
    mCellsY = std::max(1, (list.outputHeight() + kCoverCell - 1) / kCoverCell);
    mCoverCells.resize(static_cast<std::size_t>(mCellsX * mCellsY));
    // Clearing keeps the cells' memory for the next call.
    for (auto& cell : mCoverCells) cell.clear();
    for (std::size_t n = items.size(); n-- > 0;) {
        const DrawItem& item = items[n];
        const SDL_Rect shown = Intersect(item.bounds, clip);
        if (Empty(shown)) continue;
        const bool split = item.kind == DrawItem::Kind::Copy && item.pieces && item.opaque;
        if (!culling) {
            mPieces[n] = kWholeItem;
            continue;
        }
        if (split) {
            const std::vector<PicturePiece>& parts = *item.pieces;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const SDL_Rect& part = parts[i].rect;
                // Part rectangles are relative to the picture and only shifted, not scaled.
                SDL_Rect piece = Intersect(SDL_Rect{item.dst.x + part.x, item.dst.y + part.y, part.w, part.h}, clip);
                if (Empty(piece)) continue;
                if (IsCovered(piece)) {
                    ++culled;
                } else {
                    // Bit i stands for part i, so 64 parts are the limit, which OpaquePieces
                    // keeps.
                    mPieces[n] |= std::uint64_t{1} << i;
                }
            }
            // Runs after the tests, so parts are checked against later items and not against each
            // other.
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (!parts[i].opaque) continue;
                const SDL_Rect& part = parts[i].rect;
                SDL_Rect piece = Intersect(SDL_Rect{item.dst.x + part.x, item.dst.y + part.y, part.w, part.h}, clip);
                if (!Empty(piece)) AddCover(piece);
            }
            continue;
        }
        if (IsCovered(shown)) {
            // A hidden item adds no cover, since its area is covered already.
            ++culled;
            continue;
        }
        mPieces[n] = kWholeItem;
        if (item.Opaque()) AddCover(shown);
    }
    return mPieces;
}

}  // namespace platform::sdl
