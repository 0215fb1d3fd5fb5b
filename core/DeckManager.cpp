#include "core/DeckManager.hpp"

#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "engine/Log.hpp"
#include "persistence/Player.hpp"

void DeckManager::Start() {
    // The extra slot lasts one level: every start (a retry too) closes it.
    mGameStateChanged = GamePlayManager::OnGameStateChanged.Subscribe([this](StateOfGame current, StateOfGame) {
        if (current == StateOfGame::Initialize) mIsDeckUnlock = false;
    });
}

int DeckManager::GetDeckSlotNumber() const {
    const DeckData* data = DeckData::Instance();
    int base = data ? data->BaseDeckSlotNumber : GameRules::kBaseDeckSlotNumber;
    return mIsDeckUnlock ? base + 1 : base;
}

void DeckManager::UnlockDeck() {
    mIsDeckUnlock = true;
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
