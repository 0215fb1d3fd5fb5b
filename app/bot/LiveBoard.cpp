/*
 * Turns the game's three tile buckets into a position the bot can search, as a fresh snapshot on
 * each Read. The cover graph of the whole deal is kept between reads and rebuilt when it is
 * missing or a bucket holds a tile it does not know. Read cuts that graph down to the tiles still
 * on the board, adds the deck as tiles already taken, then compares the touchable set with the
 * game's. Board tiles have the first indices and deck tiles follow, so Tile can look an index up
 * directly. position() needs a Read that returned true, since a false one leaves it empty.
 */
#include "app/bot/LiveBoard.hpp"

#include <algorithm>
#include <string>

#include "core/GamePlayManager.hpp"
#include "engine/Log.hpp"

namespace bot {

using State = BlockCell::State;

// Indices follow the order of the list and are looked up by tile address. A failed build leaves a
// graph with n = 0, which makes Read return false and makes the next Read try again.
void LiveBoard::BuildFullGraph(const BlockList& all) {
    mAll = all;
    mIndex.clear();
    for (std::size_t i = 0; i < mAll.size(); ++i) mIndex[mAll[i].get()] = static_cast<int>(i);
    if (!mFull.Build(mAll)) mFull = levels::CoverGraph{};
    mDisagreementLogged = false;
    ++mGraphBuilds;
}

bool LiveBoard::Read(GamePlayManager& play) {
    const BlockList& board = play.GetBlocks(State::InPuzzle);
    const BlockList& deck = play.GetBlocks(State::InDeck);
    const BlockList& solved = play.GetBlocks(State::Solved);
    mPosition.reset();
    mBoard.clear();
    mDeckSize = 0;
    if (board.empty()) return false;

    // The size test also fails before the first build and after a failed one, when n is 0, so both
    // lead to a rebuild.
    bool known = mFull.n == static_cast<int>(mAll.size()) && !mAll.empty();
    for (const BlockList* bucket : {&board, &deck, &solved}) {
        for (const auto& tile : *bucket) known = known && tile && mIndex.count(tile.get()) > 0;
    }
    if (!known) {
        BlockList all;
        for (const BlockList* bucket : {&board, &deck, &solved}) {
            for (const auto& tile : *bucket) {
                if (tile) all.push_back(tile);
            }
        }
        BuildFullGraph(all);
        if (mFull.n == 0) return false;
    }

    // Board tiles first, then the deck in arrival order; the deck's tiles have
    // no edges, so the position can take them like any free tile.
    for (const auto& tile : board) {
        if (tile) mBoard.push_back(tile);
    }
    BlockList deckTiles;
    for (const auto& tile : deck) {
        if (tile) deckTiles.push_back(tile);
    }
    const int nb = static_cast<int>(mBoard.size());
    const int n = nb + static_cast<int>(deckTiles.size());
    if (n > levels::kMaxTiles) {
        engine::Log::Error("bot: " + std::to_string(n) + " tiles are more than its board can hold");
        return false;
    }

    std::vector<int> full(static_cast<std::size_t>(nb));
    for (int i = 0; i < nb; ++i) full[static_cast<std::size_t>(i)] = mIndex.at(mBoard[static_cast<std::size_t>(i)].get());
    // Full-graph index -> board index, -1 for tiles off the board.
    std::vector<int> local(mAll.size(), -1);
    // With board tiles at full indices 4 and 7, local[4] is 0 and local[7] is 1. If solved tile 5
    // once covered tile 4, local[5] is -1, so that edge is dropped below and tile 4 no longer
    // counts it as a cover.
    for (int i = 0; i < nb; ++i) local[static_cast<std::size_t>(full[static_cast<std::size_t>(i)])] = i;

    mGraph = levels::CoverGraph{};
    mGraph.n = n;
    mGraph.coveredBy.assign(static_cast<std::size_t>(n), levels::Bits{});
    mGraph.covers.assign(static_cast<std::size_t>(n), {});
    mGraph.coverCount.assign(static_cast<std::size_t>(n), 0);
    mGraph.sheet.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < nb; ++i) {
        const int fi = full[static_cast<std::size_t>(i)];
        mGraph.sheet[static_cast<std::size_t>(i)] = mFull.sheet[static_cast<std::size_t>(fi)];
        mFull.coveredBy[static_cast<std::size_t>(fi)].ForEach([&](int fj) {
            const int j = local[static_cast<std::size_t>(fj)];
            if (j < 0) return;
            mGraph.coveredBy[static_cast<std::size_t>(i)].Set(j);
            mGraph.covers[static_cast<std::size_t>(j)].push_back(i);
            ++mGraph.coverCount[static_cast<std::size_t>(i)];
        });
    }
    for (int k = nb; k < n; ++k) mGraph.sheet[static_cast<std::size_t>(k)] = deckTiles[static_cast<std::size_t>(k - nb)]->SheetNumber();

    // Pictures as the deal's ids; a tile without a picture (negative id) gets one of its own.
    mDeal = levels::Deal{};
    mDeal.graph = &mGraph;
    mDeal.ids.resize(static_cast<std::size_t>(n));
    int top = -1;
    for (int k = 0; k < n; ++k) {
        const auto& tile = k < nb ? mBoard[static_cast<std::size_t>(k)] : deckTiles[static_cast<std::size_t>(k - nb)];
        top = std::max(top, tile->Id());
    }
    // Spare ids start above the largest real one, so they cannot match a picture or each other.
    // Ids 3, -1, 5, -1 give top 5 and become 3, 6, 5, 7, with idCount 8.
    int spare = top + 1;
    for (int k = 0; k < n; ++k) {
        const auto& tile = k < nb ? mBoard[static_cast<std::size_t>(k)] : deckTiles[static_cast<std::size_t>(k - nb)];
        mDeal.ids[static_cast<std::size_t>(k)] = tile->Id() >= 0 ? tile->Id() : spare++;
    }
    mDeal.idCount = spare;

    mPosition.emplace(mDeal);
    for (int k = nb; k < n; ++k) mPosition->Take(k);
    mDeckSize = n - nb;

    mAgrees = true;
    for (int i = 0; i < nb; ++i) {
        if (mPosition->touchable().Test(i) != mBoard[static_cast<std::size_t>(i)]->IsTouchAbleInPuzzle()) mAgrees = false;
    }
    if (!mAgrees && !mDisagreementLogged) {
        mDisagreementLogged = true;
        engine::Log::Warning("bot: its reading of the board disagrees with the game's touchable tiles; it taps only "
                             "tiles the game calls touchable");
    }
    return true;
}

std::shared_ptr<BlockCell> LiveBoard::Tile(int index) const {
    if (index < 0 || index >= static_cast<int>(mBoard.size())) return nullptr;
    return mBoard[static_cast<std::size_t>(index)];
}

}  // namespace bot
