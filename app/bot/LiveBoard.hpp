#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/BlockCell.hpp"
#include "tools/levels/Board.hpp"

class GamePlayManager;

namespace bot {

// The live level as the catalogue tools' bot sees it: the board tiles with
// who covers whom, and the deck as counts per picture. Who covers whom is
// worked out once per deal, over every tile of it (positions never change,
// only buckets and, after a shuffle, pictures); each read then keeps the
// edges between tiles still on the board.
class LiveBoard {
public:
    // Reads the buckets now; false when there is nothing to play (no board tile).
    bool Read(GamePlayManager& play);

    const levels::Position& position() const { return *mPosition; }
    // The board tile behind an index of position(); null for deck indices.
    std::shared_ptr<BlockCell> Tile(int index) const;
    int boardCount() const { return static_cast<int>(mBoard.size()); }
    int deckCount() const { return mDeckSize; }
    // True when the position's touchable set is the game's own (every board
    // tile's IsTouchAbleInPuzzle agrees); a disagreement is logged once per deal.
    bool AgreesWithGame() const { return mAgrees; }
    // How often the cover graph of a whole deal was built (a new deal, or a tile it did not know).
    int graphBuilds() const { return mGraphBuilds; }

private:
    void BuildFullGraph(const BlockList& all);

    // Every tile of the deal, held so that none is freed (and its address
    // reused by the next deal) while this board still refers to it.
    BlockList mAll;
    std::unordered_map<const BlockCell*, int> mIndex;
    levels::CoverGraph mFull;
    int mGraphBuilds = 0;
    bool mDisagreementLogged = false;

    BlockList mBoard;
    int mDeckSize = 0;
    levels::CoverGraph mGraph;
    levels::Deal mDeal;
    std::optional<levels::Position> mPosition;
    bool mAgrees = true;
};

}  // namespace bot
