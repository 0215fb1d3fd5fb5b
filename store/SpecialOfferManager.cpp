/*
 * Starts limited-time offers, remembers the running one and drops it when its time is up or it is
 * bought. An unlocked level, a started game and the shop's claim event drive it. mCurrentOffer
 * points to an offer owned by ShopManager, and null means none is running; the automatic starts
 * check that before they begin another. Load looks the saved offer up by key, so the shop's offers
 * must be filled in by then.
 */
#include "store/SpecialOfferManager.hpp"

#include "core/GameManager.hpp"
#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/World.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "store/ShopManager.hpp"

using engine::Log;

namespace {

const Perk* PerkOf(PerksType type) {
    const auto* perks = PerkManager::Instance();
    return perks ? perks->GetPerkWithType(type) : nullptr;
}

int UnlockLevelOf(PerksType type) {
    const Perk* perk = PerkOf(type);
    // Without the perk to ask, the general unlock level from the game rules stands in.
    return perk ? perk->UnlockLevel() : GameRules::kPerkUnlockLevel;
}

bool ShuffleUnlocked() {
    const Perk* shuffle = PerkOf(PerksType::Shuffle);
    // A perk that cannot be found counts as locked.
    return shuffle && !shuffle->IsLock();
}

}  // namespace

std::int64_t SpecialOfferManager::Now() const { return world().wallClock().LocalEpochSeconds(); }

void SpecialOfferManager::Start() {
    mSubscriptions.push_back(ShopManager::OnIAPClaimed.Subscribe([this](IAP& iap) { OnIAPClaimed(iap); }));
    mSubscriptions.push_back(GameManager::OnGameStarted.Subscribe([this] { CheckSpecialOffer(); }));
    mSubscriptions.push_back(Player::OnLevelUnlocked.Subscribe([this](int level) { OnLevelUnlocked(level); }));
}

void SpecialOfferManager::StartOffer(SpeciallOfferIAP* offer) {
    if (!offer) {
        Log::Warning("a special offer the catalogue lacks cannot start");
        mCurrentOffer = nullptr;
        return;
    }
    // StartSpecial returns null for an offer already bought, so asking for one leaves no offer
    // running.
    mCurrentOffer = offer->StartSpecial(Now());
}

void SpecialOfferManager::CheckCurrentSpecialTime() {
    // The last second is exclusive: an offer of 259200 seconds started at 1000 is dropped at
    // 260200, when exactly 0 remains.
    if (mCurrentOffer && mCurrentOffer->RemainingTime(Now()) <= 0.0f) mCurrentOffer = nullptr;
}

void SpecialOfferManager::OnLevelUnlocked(int level) {
    CheckCurrentSpecialTime();
    if (mCurrentOffer) return;
    const auto* shop = ShopManager::Instance();
    if (!shop) return;
    const int hint = UnlockLevelOf(PerksType::Hint);
    // The window is half open. If Hint opened at level 5, levels 5 to 11 would start the pack and
    // level 12 would not.
    if (level >= hint && level < hint + kStarterWindow) StartOffer(shop->GetSpecialPackWithType(SpecialType::Starter));
    if (level == UnlockLevelOf(PerksType::Shuffle) + kBestOfferAfterShuffle) {
        StartOffer(shop->GetSpecialPackWithType(SpecialType::BestOffer));
    }
}

void SpecialOfferManager::CheckSpecialOffer() {
    if (mCurrentOffer) {
        CheckCurrentSpecialTime();
        if (mCurrentOffer) return;
    }
    const auto* shop = ShopManager::Instance();
    const auto* player = Player::Instance();
    if (!shop || !player) return;
    // Range leaves out its upper bound, so this draws 0 or 1 and the best offer is considered on a
    // 1 only.
    if (engine::Random::Range(0, 2) == 1) {
        int charges = 0;
        for (PerksType type : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) {
            if (const Perk* perk = PerkOf(type)) charges += perk->ChargeCount();
        }
        const bool keen = player->UnlockedLevel() > kBestOfferLevel || shop->CurrencySpended() > kBestOfferSpending;
        // Charges are summed over the three perks: 3 + 3 + 3 = 9 still qualifies, 4 + 3 + 3 = 10
        // does not.
        if (keen && ShuffleUnlocked() && charges <= kBestOfferMostCharges) {
            StartOffer(shop->GetSpecialPackWithType(SpecialType::BestOffer));
        }
    }
    // Tested again because the branch above may have started an offer. If the best offer was
    // bought earlier, none is running and the wheel pack gets its chance.
    if (!mCurrentOffer && engine::Random::Range(0, 2) == 1) {
        int spins = 0;
        if (const auto* achivments = AchivmentManager::Instance()) {
            for (const Achivment& a : achivments->Achivments) {
                if (a.Type == AchivmnetAndQuestType::GetDailyWheel) {
                    spins = a.Number();
                    break;
                }
            }
        }
        // The lucky wheel keeps no tickets yet: every player holds none.
        const int tickets = 0;
        // With tickets fixed at 0 the last condition holds, so the spins, at least 21, and the
        // Shuffle perk decide.
        if (spins > kWheelOfferSpins && ShuffleUnlocked() && tickets <= kWheelOfferMostTickets) {
            StartOffer(shop->GetSpecialPackWithType(SpecialType::WheelTicket));
        }
    }
}

void SpecialOfferManager::OnIAPClaimed(IAP& iap) {
    if (mCurrentOffer && iap.Key == mCurrentOffer->Key) {
        mCurrentOffer->Consumed = true;
        mCurrentOffer = nullptr;
    }
}

bool SpecialOfferManager::Load() {
    mLastSpecialSatrt = DataStore::Load("SpecialTime", 0);
    mLastOfferKey = DataStore::Load("SpecialKey", std::string());
    const auto* shop = ShopManager::Instance();
    if (!shop) return true;
    // The bought flags must be restored before StartSpecial below, which reads them to refuse a
    // bought offer.
    for (const auto& offer : shop->SpecialOffersIAPs) offer->Consumed = DataStore::Load(offer->Key, false);
    mCurrentOffer = nullptr;
    if (!mLastOfferKey.empty()) {
        if (SpeciallOfferIAP* offer = shop->GetSpecialPackWithKey(mLastOfferKey)) {
            // Restarted from the saved time and not from now, so the time away counts against the
            // offer.
            mCurrentOffer = offer->StartSpecial(mLastSpecialSatrt);
        } else {
            Log::Warning("the saved special offer \"" + mLastOfferKey + "\" is not in the catalogue any more");
        }
    }
    return true;
}

void SpecialOfferManager::Save() {
    // An empty key records that no offer is running, and Load reads it that way.
    DataStore::Save("SpecialKey", mCurrentOffer ? mCurrentOffer->Key : std::string());
    DataStore::Save("SpecialTime", static_cast<int>(mCurrentOffer ? mCurrentOffer->StartTime() : Now()));
    if (const auto* shop = ShopManager::Instance()) {
        for (const auto& offer : shop->SpecialOffersIAPs) DataStore::Save(offer->Key, offer->Consumed);
    }
}
