#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "core/BlockCell.hpp"
#include "core/CellData.hpp"
#include "core/GameRules.hpp"

// The board as the solver (and the tools' bot) search it: who covers whom,
// worked out once per layout, and positions as sets of taken tiles.
namespace solver {

// The board holds at most 210 tiles; four words leave room.
inline constexpr int kMaxTiles = 256;
inline constexpr int kDeckSlots = GameRules::kBaseDeckSlotNumber;

struct Bits {
    std::array<std::uint64_t, 4> w{};
    void Set(int i) { w[static_cast<unsigned>(i) >> 6] |= 1ULL << (i & 63); }
    void Reset(int i) { w[static_cast<unsigned>(i) >> 6] &= ~(1ULL << (i & 63)); }
    bool Test(int i) const { return (w[static_cast<unsigned>(i) >> 6] >> (i & 63)) & 1ULL; }
    bool Any() const { return (w[0] | w[1] | w[2] | w[3]) != 0; }
    int Count() const {
        return std::popcount(w[0]) + std::popcount(w[1]) + std::popcount(w[2]) + std::popcount(w[3]);
    }
    template <typename F>
    void ForEach(F&& f) const {
        for (int k = 0; k < 4; ++k) {
            for (std::uint64_t v = w[static_cast<std::size_t>(k)]; v; v &= v - 1) f(k * 64 + std::countr_zero(v));
        }
    }
    bool operator==(const Bits&) const = default;
};

// Who covers whom on a layout, worked out once per layout by asking the
// game's own cover rule about every pair of cells; the search then never
// looks at geometry again. Tile i is the i-th cell of the layout, which is
// the order the deal creates tiles in.
struct CoverGraph {
    int n = 0;
    std::vector<Bits> coveredBy;          // coveredBy[i]: tiles that cover i
    std::vector<std::vector<int>> covers;  // covers[i]: tiles that i covers
    std::vector<int> coverCount;          // |coveredBy[i]|
    std::vector<int> sheet;

    // From the cells of a layout, in their order. False (with a log line)
    // when there are more tiles than the search can hold.
    bool Build(const std::vector<CellData>& cells);
    // The same from live tiles, in the given order.
    bool Build(const BlockList& tiles);
};

// A dealt board: the cover graph of its layout and the ids of this deal.
struct Deal {
    const CoverGraph* graph = nullptr;
    std::vector<int> ids;
    int idCount = 0;  // largest id + 1
};

// The state of play the solver and the bot walk through: the board, the
// deck as counts per id (a triple leaves the moment it is complete, so a
// deck never holds three of an id), and which board tiles are touchable.
class Position {
public:
    explicit Position(const Deal& deal);

    const Deal& deal() const { return *mDeal; }
    const Bits& board() const { return mBoard; }
    const Bits& touchable() const { return mTouchable; }
    int left() const { return mLeft; }
    int deckSize() const { return mDeckSize; }
    int deckCount(int id) const { return mDeck[static_cast<std::size_t>(id)]; }
    bool won() const { return mLeft == 0; }
    // Deck size after taking tile x; kDeckSlots or more is a loss.
    int DeckAfter(int x) const {
        int id = mDeal->ids[static_cast<std::size_t>(x)];
        return mDeck[static_cast<std::size_t>(id)] == 2 ? mDeckSize - 2 : mDeckSize + 1;
    }
    // Board tiles that become touchable when x leaves.
    int Reveals(int x) const;
    // Board tiles that x still covers.
    int StillCovers(int x) const;

    // Takes touchable tile x into the deck; returns what Undo needs.
    int Take(int x);
    void Undo(int x, int deckBefore);

    std::uint64_t key() const { return mKey; }
    std::uint64_t check() const { return mCheck; }

private:
    const Deal* mDeal;
    Bits mBoard;
    Bits mTouchable;
    std::vector<int> mCovering;  // board tiles still covering each tile
    std::vector<std::uint8_t> mDeck;
    int mDeckSize = 0;
    int mLeft = 0;
    std::uint64_t mKey = 0;
    std::uint64_t mCheck = 0;
};

// Two independent random words per tile, for hashing the set of taken tiles.
const std::array<std::uint64_t, kMaxTiles>& ZobristKeys();
const std::array<std::uint64_t, kMaxTiles>& ZobristChecks();

}  // namespace solver
