/*
 * Ties a chest to its place in the progression and opens it once: the manager works out its level,
 * and a claim pays first, then has the manager save and announce it.
 */
#include "progression/ProgressGift.hpp"

#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGiftManager.hpp"

int ProgressGift::LevelNumber() const {
    auto* manager = ProgressGiftManager::Instance();
    return manager ? manager->GetLevelNumerOfGift(*this) : 0;
}

bool ProgressGift::IsClaimable() const {
    auto* player = Player::Instance();
    const int level = LevelNumber();
    return player && level > 0 && player->UnlockedLevel() >= level;
}

bool ProgressGift::Claim() {
    if (Claimed) return false;
    // Set before the manager is told, since its Save writes this flag.
    Claimed = true;
    Reward.Claim({0, 0}, false);
    if (auto* manager = ProgressGiftManager::Instance()) {
        manager->TellAProgressGiftClaimed(*this);
    } else {
        engine::Log::Warning("opened chest not saved: no progress gift manager in the world");
    }
    return true;
}
