#pragma once
#include "core/BlockCell.hpp"
#include "core/Perk.hpp"

// Plays the tiles needed for the next triple straight into the deck.
class PerkHint : public Perk {
public:
    static constexpr double kPullInterval = 0.1;  // game seconds between pulled tiles

    PerkHint() : Perk(PerksType::Hint) {}

    void Activate() override;
    void DeActivate() override {}
    bool IsUsable() override;

    // The board tiles a hint plays, in the order it plays them: for the id the
    // deck holds most of (or the first tile of the top sheet when the deck is
    // empty), as many tiles as the triple still needs, highest sheets first
    // and the lowest tile last.
    static BlockList ChooseTiles(const BlockList& board, const BlockList& deck);

private:
    engine::Routine Pulling(BlockList tiles);
};
