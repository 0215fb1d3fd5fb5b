/*
 * Turns a layout into a graph of which tile covers which, then plays taps forward and back on it.
 * The graph is fixed once built; a Position reads it through its Deal and keeps only what changes:
 * the board and touchable sets, the covers left on each tile, the deck counts and a running hash.
 * The Deal and its graph must outlive the Position, which stores just a pointer. Undo has to
 * reverse the takes in last-in, first-out order.
 */
#include "core/SolverBoard.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/BoardGrid.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

namespace solver {

namespace {

// Cells of a layout by whole-number grid cell (rows and columns 0..10, and
// room for the neighbours of the border).
struct CellIndex {
    // Rows and columns run from -1 to 11: Slot(0, 0) is 1 * 13 + 1 = 14, and Slot(11, 11) is 168,
    // the last of the 169 entries.
    static constexpr int kLow = -1, kSize = 13;
    std::array<std::vector<int>, kSize * kSize> at;
    std::vector<std::pair<int, int>> place;

    // False when a cell lies off the whole-number grid.
    bool Fill(const std::vector<CellData>& cells) {
        place.reserve(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            int row = 0, col = 0;
            // Stopping here leaves the index half filled, so the caller must not use it after a
            // false return.
            if (!BoardGrid::CellOf(cells[i].Pos, row, col)) return false;
            at[Slot(row, col)].push_back(static_cast<int>(i));
            place.emplace_back(row, col);
        }
        return true;
    }
    const std::vector<int>& At(int row, int col) const {
        static const std::vector<int> kNone;
        if (row < kLow || row >= kLow + kSize || col < kLow || col >= kLow + kSize) return kNone;
        return at[Slot(row, col)];
    }
    static std::size_t Slot(int row, int col) { return static_cast<std::size_t>((row - kLow) * kSize + (col - kLow)); }
};

}  // namespace

bool CoverGraph::Build(const std::vector<CellData>& cells) {
    if (cells.size() > static_cast<std::size_t>(kMaxTiles)) {
        engine::Log::Error("a board of " + std::to_string(cells.size()) + " tiles is beyond the solver's " +
                           std::to_string(kMaxTiles) + "; it is not searched");
        *this = CoverGraph{};
        // Drops what an earlier Build left, so no stale covers remain beside the failure.
        return false;
    }
    n = static_cast<int>(cells.size());
    coveredBy.assign(static_cast<std::size_t>(n), Bits{});
    covers.assign(static_cast<std::size_t>(n), {});
    coverCount.assign(static_cast<std::size_t>(n), 0);
    sheet.assign(static_cast<std::size_t>(n), 0);
    // Keeps the three views of a pair in step. Each pair may be linked only once: a doubled count
    // would never fall to zero, and the tile below would never become touchable.
    auto link = [&](int below, int above) {
        coveredBy[static_cast<std::size_t>(below)].Set(above);
        covers[static_cast<std::size_t>(above)].push_back(below);
        ++coverCount[static_cast<std::size_t>(below)];
    };
    for (int i = 0; i < n; ++i) sheet[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i)].SheetNumber;

    // On whole-number cells a tile can only be covered from the 3 x 3 cells
    // around it, so only those are asked; the rule itself decides.
    CellIndex grid;
    if (grid.Fill(cells)) {
        std::vector<int> near;
        for (int i = 0; i < n; ++i) {
            const CellData& ci = cells[static_cast<std::size_t>(i)];
            const auto [row, col] = grid.place[static_cast<std::size_t>(i)];
            // Ascending j, as the pairwise scan below visits them.
            near.clear();
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    for (int j : grid.At(row + dr, col + dc)) near.push_back(j);
                }
            }
            std::sort(near.begin(), near.end());
            for (int j : near) {
                const CellData& cj = cells[static_cast<std::size_t>(j)];
                if (j != i && BlockCell::Covers(cj.SheetNumber, cj.Pos, ci.SheetNumber, ci.Pos)) link(i, j);
            }
        }
        return true;
    }
    // At least one cell has no whole-number place, so every ordered pair is asked instead, n * n
    // steps.
    for (int i = 0; i < n; ++i) {
        const CellData& ci = cells[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j) {
            const CellData& cj = cells[static_cast<std::size_t>(j)];
            if (j != i && BlockCell::Covers(cj.SheetNumber, cj.Pos, ci.SheetNumber, ci.Pos)) link(i, j);
        }
    }
    return true;
}

// Tile i of the graph is tiles[i], so a Deal's ids must be listed in this same order.
bool CoverGraph::Build(const BlockList& tiles) {
    std::vector<CellData> cells;
    cells.reserve(tiles.size());
    for (const auto& t : tiles) cells.push_back(CellData{t->SheetNumber(), t->PositionInSheet(), true});
    return Build(cells);
}

namespace {

std::array<std::uint64_t, kMaxTiles> MakeKeys(std::uint64_t seed) {
    engine::RandomGenerator rng(seed);
    std::array<std::uint64_t, kMaxTiles> keys{};
    for (auto& k : keys) k = (static_cast<std::uint64_t>(rng.NextU32()) << 32) | rng.NextU32();
    return keys;
}

}  // namespace

const std::array<std::uint64_t, kMaxTiles>& ZobristKeys() {
    static const auto keys = MakeKeys(0x5eed0001);
    return keys;
}

// Seeded differently from the keys, so two positions whose keys happen to collide are still told
// apart by the check word.
const std::array<std::uint64_t, kMaxTiles>& ZobristChecks() {
    static const auto keys = MakeKeys(0x5eed0002);
    return keys;
}

Position::Position(const Deal& deal) : mDeal(&deal) {
    const CoverGraph& g = *deal.graph;
    mLeft = g.n;
    mCovering = g.coverCount;
    // At least one count is kept, even for a deal whose idCount is 0.
    mDeck.assign(static_cast<std::size_t>(std::max(deal.idCount, 1)), 0);
    for (int i = 0; i < g.n; ++i) {
        mBoard.Set(i);
        if (mCovering[static_cast<std::size_t>(i)] == 0) mTouchable.Set(i);
    }
}

// Counts the tiles for which x is the last cover. If x lies on three tiles with 1, 2 and 1 covers
// left, the result is 2.
int Position::Reveals(int x) const {
    int count = 0;
    for (int j : mDeal->graph->covers[static_cast<std::size_t>(x)]) count += mCovering[static_cast<std::size_t>(j)] == 1;
    return count;
}

int Position::StillCovers(int x) const {
    // While x is on the board nothing under it can have been taken, so the layout's full list is
    // still the right count. For a tile already taken it would not be.
    return static_cast<int>(mDeal->graph->covers[static_cast<std::size_t>(x)].size());
}

int Position::Take(int x) {
    static const auto& keys = ZobristKeys();
    static const auto& checks = ZobristChecks();
    mBoard.Reset(x);
    mTouchable.Reset(x);
    --mLeft;
    // XOR ignores order: taking tiles 3 and 8 gives the same key either way round, and a second
    // XOR in Undo cancels the first.
    mKey ^= keys[static_cast<std::size_t>(x)];
    mCheck ^= checks[static_cast<std::size_t>(x)];
    // A tile below x is still on the board: it could not be taken while x lay on it.
    for (int j : mDeal->graph->covers[static_cast<std::size_t>(x)]) {
        if (--mCovering[static_cast<std::size_t>(j)] == 0) mTouchable.Set(j);
    }
    auto& count = mDeck[static_cast<std::size_t>(mDeal->ids[static_cast<std::size_t>(x)])];
    int before = count;
    // The third tile of an id never enters the deck but takes the other two with it: a deck of 5
    // holding two of them drops to 3.
    if (count == 2) {
        count = 0;
        mDeckSize -= 2;
    } else {
        ++count;
        ++mDeckSize;
    }
    return before;
}

void Position::Undo(int x, int deckBefore) {
    static const auto& keys = ZobristKeys();
    static const auto& checks = ZobristChecks();
    auto& count = mDeck[static_cast<std::size_t>(mDeal->ids[static_cast<std::size_t>(x)])];
    // Covers both cases: after a completed triple this adds 2 - 0 = 2, and after a plain second
    // tile it adds 1 - 2 = -1.
    mDeckSize += deckBefore - count;
    count = static_cast<std::uint8_t>(deckBefore);
    for (int j : mDeal->graph->covers[static_cast<std::size_t>(x)]) {
        // A count rising from 0 means taking x had freed this tile, so it is blocked again; one at
        // 1 or more was not touchable anyway.
        if (mCovering[static_cast<std::size_t>(j)]++ == 0) mTouchable.Reset(j);
    }
    mBoard.Set(x);
    // No check is needed: x was touchable when taken, and any cover removed earlier is still off
    // the board.
    mTouchable.Set(x);
    ++mLeft;
    mKey ^= keys[static_cast<std::size_t>(x)];
    mCheck ^= checks[static_cast<std::size_t>(x)];
}

}  // namespace solver
