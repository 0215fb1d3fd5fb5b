/*
 * Carries one item from offer to ownership and keeps its owned and equipped flags. Buy tests
 * profile, price, earlier ownership and level before it asks for coins, so each of those refusals
 * costs nothing. After payment it unlocks first and equips second, because the manager turns away
 * items that are not owned. The flags live in the item, while the manager writes them to the
 * store.
 */
#include "progression/Custom.hpp"

#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"

using engine::Log;

const char* CustomeTypeName(Custom::CustomeType type) {
    return type == Custom::CustomeType::BLocks ? "BLocks" : "BoardBackground";
}

bool Custom::IsUnlockAbale() const {
    const auto* player = Player::Instance();
    return player && player->UnlockedLevel() >= UnlockLevel;
}

void Custom::Unlock() {
    mIsUnlock = true;
    OnCustomDataChanged.Invoke();
    if (auto* manager = CustomizeManager::Instance()) {
        manager->Save();
    } else {
        Log::Error(std::string("owned ") + CustomeTypeName(mType) + " not saved: no CustomizeManager in the world");
    }
}

// Cost 0 wins over the argument, so SetUnlock(false) leaves a free item owned. CoinCost must be
// set before this call. It neither saves nor raises the event, unlike Unlock.
void Custom::SetUnlock(bool unlock) { mIsUnlock = CoinCost == 0 || unlock; }

void Custom::SetEquipe(bool equip) {
    mIsEquip = equip;
    OnCustomDataChanged.Invoke();
}

bool Custom::Buy() {
    auto* player = Player::Instance();
    if (!player) {
        Log::Error("no player profile to pay for a customisation item; nothing bought");
        return false;
    }
    if (CoinCost < 0) {
        // Paying a negative price would hand out coins.
        Log::Error("customisation item with a negative price " + std::to_string(CoinCost) + "; not sold");
        return false;
    }
    auto* manager = CustomizeManager::Instance();
    if (IsUnlock()) {
        // Owned already: a second payment would take coins for nothing.
        if (manager) manager->EquipeAcustome(*this, false);
        return true;
    }
    if (!IsUnlockAbale()) {
        // The window never offers it; a call that does anyway must not sell ahead of the level.
        Log::Warning(std::string(CustomeTypeName(mType)) + " for level " + std::to_string(UnlockLevel) +
                     " not sold at level " + std::to_string(player->UnlockedLevel()));
        return false;
    }
    if (!player->Pay(CoinCost)) return false;
    Unlock();
    if (manager) {
        manager->EquipeAcustome(*this, true);
    } else {
        Log::Error(std::string("bought ") + CustomeTypeName(mType) + " not equipped: no CustomizeManager in the world");
    }
    return true;
}
