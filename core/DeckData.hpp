#pragma once
#include "engine/Object.hpp"

// The deck's settings.
class DeckData : public engine::Behaviour, public engine::Singleton<DeckData> {
public:
    static constexpr int kBaseDeckSlotNumber = 7;
    static constexpr int kLastDeckCost = 300;

    // Scene settings.
    int BaseDeckSlotNumber = kBaseDeckSlotNumber;
    int LastDeckCost = kLastDeckCost;
};
