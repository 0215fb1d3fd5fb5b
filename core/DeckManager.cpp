#include "core/DeckManager.hpp"

#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "engine/Log.hpp"
#include "persistence/Player.hpp"

std::uint64_t DeckManager::CurrentDeal() {
    const auto* play = GamePlayManager::Instance();
    return play ? play->DealNumber() : 0;
}

bool DeckManager::IsDeckUnlock() const {
    // The extra slot lasts one level: a later deal (a retry too) has it closed.
    // Tied to the deal rather than closed on the start's Initialize event,
    // which reaches this manager after the level's own first event (Game):
    // closing then would take back a slot opened as the level began.
    return mIsDeckUnlock && mUnlockedDeal == CurrentDeal();
}

int DeckManager::GetDeckSlotNumber() const {
    const DeckData* data = DeckData::Instance();
    int base = data ? data->BaseDeckSlotNumber : GameRules::kBaseDeckSlotNumber;
    return IsDeckUnlock() ? base + 1 : base;
}

void DeckManager::UnlockDeck() {
    mIsDeckUnlock = true;
    mUnlockedDeal = CurrentDeal();
    OnDeckUnlock.Invoke();
}

bool DeckManager::BuyDeckWithCoin() {
    const DeckData* data = DeckData::Instance();
    int cost = data ? data->LastDeckCost : GameRules::kLastDeckCost;
    Player* player = Player::Instance();
    if (!player) {
        engine::Log::Warning("the extra deck slot cannot be bought: no Player in the world");
        return false;
    }
    if (!player->Pay(cost)) return false;
    UnlockDeck();
    return true;
}
