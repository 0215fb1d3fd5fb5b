#pragma once
#include <cstdint>
#include <functional>

#include "core/DeckData.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

// The deck's capacity: the base slots plus an extra slot the player can buy
// for the current level only.
class DeckManager : public engine::Behaviour, public engine::Singleton<DeckManager> {
public:
    using BuyDeckCallBack = std::function<void()>;
    static inline engine::Event<> OnDeckUnlock;

    // Open for the deal it was opened in: every new deal (a start, a retry)
    // closes it, whatever order the start's events reach their handlers in.
    bool IsDeckUnlock() const;
    int GetDeckSlotNumber() const;
    void UnlockDeck();
    // False, with nothing changed, when the player cannot pay.
    bool BuyDeckWithCoin();

private:
    static std::uint64_t CurrentDeal();

    bool mIsDeckUnlock = false;
    std::uint64_t mUnlockedDeal = 0;
};
