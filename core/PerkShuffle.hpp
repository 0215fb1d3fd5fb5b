#pragma once
#include "core/Perk.hpp"

// Deals the pictures on the board anew.
class PerkShuffle : public Perk {
public:
    PerkShuffle() : Perk(PerksType::Shuffle) {}

    void Activate() override;
    void DeActivate() override {}
    bool IsUsable() override { return true; }
};
