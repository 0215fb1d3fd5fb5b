/*
 * Holds two numbers, defaulting to GameRules constants, which other code reads through the
 * singleton.
 */
#pragma once
#include "core/GameRules.hpp"
#include "engine/Object.hpp"

// The deck's settings.
class DeckData : public engine::Behaviour, public engine::Singleton<DeckData> {
public:
    // Scene settings.
    int BaseDeckSlotNumber = GameRules::kBaseDeckSlotNumber;
    int LastDeckCost = GameRules::kLastDeckCost;
};
