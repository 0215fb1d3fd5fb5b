#pragma once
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

    bool IsDeckUnlock() const { return mIsDeckUnlock; }
    int GetDeckSlotNumber() const;
    void UnlockDeck();
    // False, with nothing changed, when the player cannot pay.
    bool BuyDeckWithCoin();

protected:
    void Start() override;

private:
    bool mIsDeckUnlock = false;
    engine::Subscription mGameStateChanged;
};
