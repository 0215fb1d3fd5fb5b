#pragma once
#include "core/Perk.hpp"

// Puts the tile that reached the deck last back on the board.
class PerkUndo : public Perk {
public:
    PerkUndo() : Perk(PerksType::Undo) {}

    void Activate() override;
    void DeActivate() override {}
    bool IsUsable() override;
};
