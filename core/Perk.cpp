#include "core/Perk.hpp"

#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "services/Analytics.hpp"
#include "ui/GUIManager.hpp"

using engine::Log;

const std::string& Perk::Icon() const {
    static const std::string none;
    return mPerkData ? mPerkData->Image : none;
}

bool Perk::IsLock() const {
    const Player* player = Player::Instance();
    return (player ? player->UnlockedLevel() : 1) < UnlockLevel();
}

bool Perk::PerkAvaialble() const {
    const Player* player = Player::Instance();
    return ChargeCount() > 0 || (player && player->Coin() >= Cost());
}

void Perk::Use() {
    if (mState == PerkState::Activated) return;
    if (!mPerkData) {
        Log::Error(std::string("perk ") + PerksTypeName(mType) + " has no settings attached; not used");
        return;
    }
    if (Cost() > 0) {
        if (ChargeCount() <= 0) {
            Player* player = Player::Instance();
            if (!player || !player->Pay(Cost())) {
                // Short of coins: the shop is one tap away.
                GUIManager::AskToVisitShop();
                return;
            }
            Analytics::SetDesignEvent(std::string("Perk_") + PerksTypeName(mType) + "_Bought", "");
        } else {
            // In memory only; the activation's end or the next save pass stores it.
            mPerkData->DeCharge();
        }
    }
    ChangeState(PerkState::Activated);
}

void Perk::ChangeState(PerkState state) {
    mState = state;
    if (auto* manager = PerkManager::Instance()) manager->PerkActiveChange(this);
    if (state == PerkState::Activated) {
        StartRoutine(Activating());
    } else {
        DeActivate();
    }
}

engine::Routine Perk::Activating() {
    Activate();
    co_await engine::WaitForSecondsRealtime(Duration());
    ChangeState(PerkState::DeActivated);
    if (auto* manager = PerkManager::Instance()) manager->Save();
}

void Perk::OnDisable() {
    // The activation routine dies with the component; without this the perk
    // would stay active, and unusable, until the next launch.
    if (mState == PerkState::Activated) {
        mState = PerkState::DeActivated;
        DeActivate();
    }
}
