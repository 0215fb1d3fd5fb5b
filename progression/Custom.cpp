#include "progression/Custom.hpp"

#include "engine/Log.hpp"
#include "persistence/Player.hpp"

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
    Log::Debug(std::string("owned ") + CustomeTypeName(mType) + " not saved: CustomizeManager is not built yet");
}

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
    if (!player->Pay(CoinCost)) return false;
    Unlock();
    Log::Debug(std::string("bought ") + CustomeTypeName(mType) + " not equipped: CustomizeManager is not built yet");
    return true;
}
