/*
 * Sells the shop's products through the market, grants what was paid for and hands out a timed
 * free gift. Start gives the market the product list and subscribes to its answers; BuyInApp just
 * asks, and the grant comes later, when a market event reaches Claim. Claim uses the purchase
 * token and the ledger to keep one purchase from being granted twice. The total spent and the date
 * of the last gift are what Load and Save carry from run to run.
 */
#include "store/ShopManager.hpp"

#include <algorithm>

#include "core/GameRules.hpp"
#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/World.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "store/IAPManager.hpp"
#include "store/PurchaseLedger.hpp"

using engine::Log;

std::int64_t ShopManager::Now() const { return world().wallClock().LocalEpochSeconds(); }

void ShopManager::Start() {
    // Set up first, because the list below reads key, cost and coin amount from these same
    // objects.
    for (auto& iap : InAppPurcheses) iap->SetBasicData();
    TestIap.SetBasicData();
    NoAds.SetBasicData();
    for (auto& offer : SpecialOffersIAPs) offer->SetBasicData();

    std::vector<IAPInfo> list;
    list.emplace_back(TestIap.Key, TestIap.Cost, TestIap.GetReward(RewardType::Coin).Amount, IAPType::Consumable, "", "");
    list.emplace_back(NoAds.Key, NoAds.Cost, 0, IAPType::Subscription, "", "");
    for (auto& iap : InAppPurcheses) {
        list.emplace_back(iap->Key, iap->Cost, iap->GetReward(RewardType::Coin).Amount, IAPType::Consumable, "", "");
    }
    for (auto& offer : SpecialOffersIAPs) {
        list.emplace_back(offer->Key, offer->Cost, offer->GetReward(RewardType::Coin).Amount, IAPType::Consumable, "",
                          "");
    }
    // These two are subscribed before the market is asked for anything, so an answer raised during
    // the calls below still finds its handler.
    mSubscriptions.push_back(IAPManager::OnIapInfoChanges.Subscribe(
        [this](const std::vector<IAPInfo>& infos) { OnIapInfoChanges(infos); }));
    mSubscriptions.push_back(IAPManager::OnIapConsumed.Subscribe([this](const IAPPurchesInfo& info) { Claim(info); }));
    if (auto* iap = IAPManager::Instance()) {
        // The list is moved from here and must not be read afterwards.
        iap->Init(std::move(list));
        iap->GetIapInventoryInfo();
    } else {
        Log::Debug("the shop has no market: no IAPManager in the world");
    }
    mSubscriptions.push_back(IAPManager::OnSubcriptionAvailable.Subscribe(
        [this](const std::vector<IAPPurchesInfo>& purchases) { OnSubcriptionAvailable(purchases); }));
    CheckForFreeReward();
    Save();
}

// Grants nothing itself: the contents are given in Claim once the purchase is reported.
// OnIAPRequest is raised even without a market, so it means that the player asked, not that a
// purchase began.
void ShopManager::BuyInApp(IAP& iap) {
    const IAPInfo info(iap.Key, iap.Cost, iap.GetReward(RewardType::Coin).Amount,
                       iap.IsNoAds ? IAPType::Subscription : IAPType::Consumable, "", "");
    if (auto* manager = IAPManager::Instance()) {
        manager->BuyInApp(info);
    } else {
        Log::Warning("purchase of " + iap.Key + " not started: no IAPManager in the world");
    }
    OnIAPRequest.Invoke(iap);
}

// The pointer refers to an object the shop owns, so the caller must not delete it. An unknown id
// gives null.
IAP* ShopManager::FindProduct(const std::string& productId) {
    for (auto& iap : InAppPurcheses) {
        if (iap->Key == productId) return iap.get();
    }
    for (auto& offer : SpecialOffersIAPs) {
        if (offer->Key == productId) return offer.get();
    }
    if (NoAds.Key == productId) return &NoAds;
    return nullptr;
}

// The checks run in a fixed order: a usable token, a token not yet in the ledger, a product the
// shop sells. A purchase that fails one returns before the transaction is opened, so nothing is
// granted or recorded for it.
void ShopManager::Claim(const IAPPurchesInfo& info) {
    const std::string& token = info.PurchaseToken();
    if (!PurchaseLedger::IsValidToken(token)) {
        Log::Error("purchase of " + info.ProductId() + " without a usable token: not granted");
        return;
    }
    if (PurchaseLedger::Has(token)) return;  // granted once already
    IAP* product = FindProduct(info.ProductId());
    if (!product) {
        // A product this build does not sell: nothing is granted, and the purchase stays with the market.
        Log::Error("purchase of the unknown product \"" + info.ProductId() + "\" not granted");
        return;
    }
    // Opened ahead of the grant and committed at the end, so the product's contents, the ledger
    // entry and the saves belong to one write.
    engine::PrefsTransaction transaction;
    auto* player = Player::Instance();
    if (product->IsNoAds && player && player->IsNoAds()) {
        // Bought before the ledger kept it: the flag is there, the contents were given then.
        Log::Info("no-ads purchase " + token + " is the player's already; recorded, not granted again");
    } else {
        product->Claim();
        OnIAPClaimed.Invoke(*product);
        // Counts only real grants; the no-ads branch above leaves the total alone.
        // SpecialOfferManager reads the total to find big spenders.
        mCurrencySpended += static_cast<float>(product->Cost);
    }
    // Recorded for both branches, so the next report of this token ends at the ledger check.
    PurchaseLedger::Record(token, product->Key);
    if (auto* store = DataStore::Instance()) {
        store->SaveDatas();
    } else {
        // Without a data store, the two objects changed here are saved one by one.
        if (player) player->Save();
        Save();
    }
    if (!transaction.Commit()) Log::Error("the grant of " + token + " could not be written; it is not consumed");
}

void ShopManager::OnIapInfoChanges(const std::vector<IAPInfo>& infos) {
    for (auto& iap : InAppPurcheses) {
        for (const IAPInfo& info : infos) {
            if (info.ProductId() == iap->Key) {
                // The first entry with the product's key wins and the rest are skipped. A product
                // the market did not mention keeps its price.
                iap->SetNewData(info.Price());
                break;
            }
        }
    }
}

void ShopManager::OnSubcriptionAvailable(const std::vector<IAPPurchesInfo>& purchases) {
    for (const IAPPurchesInfo& p : purchases) {
        // Only a subscription the player holds grants; a refunded or cancelled one does not.
        if (p.ProductId() == NoAds.Key && p.State() == PurchaseState::Purchased) Claim(p);
    }
}

float ShopManager::RemaningTimeForNextGift() const {
    // Clamped at 0, so a wait long over reads as 0 and not as a negative time.
    return static_cast<float>(std::max<std::int64_t>(0, mLastFreeGiftClaimDate + kFreeGiftInterval - Now()));
}

// Draws one entry from a weighted list: the more copies a reward has, the likelier it is. With all
// perks open and the wheel unlocked there are 20 + 3 + 5 = 28 entries, so coins come up 20 times
// in 28 and a given perk once in 28.
Reward ShopManager::DrawFreeGift() const {
    std::vector<Reward> pool;
    // Twenty copies of a 20-coin reward, added unconditionally, so the list is never empty when
    // the draw indexes it.
    pool.insert(pool.end(), 20, Reward(RewardType::Coin, 20));
    const auto* perks = PerkManager::Instance();
    for (auto [reward, perk] : {std::pair{RewardType::Hint, PerksType::Hint}, std::pair{RewardType::Shuffle, PerksType::Shuffle},
                                std::pair{RewardType::Undo, PerksType::Undo}}) {
        const Perk* p = perks ? perks->GetPerkWithType(perk) : nullptr;
        if (p && !p->IsLock()) pool.emplace_back(reward, 1);
    }
    const auto* player = Player::Instance();
    if (player && player->UnlockedLevel() >= GameRules::kDailyWheelUnlockLevel) {
        pool.insert(pool.end(), 5, Reward(RewardType::WheelTicket, 1));
    }
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

void ShopManager::CheckForFreeReward() {
    // A gift already drawn stays until claimed; drawing again would change what the player was
    // promised.
    if (mFreeGiftReward || RemaningTimeForNextGift() > 0.0f) return;
    mFreeGiftReward = DrawFreeGift();
    OnFreeGiftAvailble.Invoke(*mFreeGiftReward);
}

void ShopManager::ClaimFreeGift() {
    // The wait restarts before the event goes out, so listeners that ask for the remaining time
    // see the new countdown.
    mLastFreeGiftClaimDate = Now();
    // A copy, so the announced gift does not depend on the stored one, which is cleared after the
    // event. With no gift drawn, a default Reward is announced.
    const Reward gift = mFreeGiftReward.value_or(Reward());
    OnFreeGiftClaimed.Invoke(gift);
    mFreeGiftReward.reset();
    Save();
}

SpeciallOfferIAP* ShopManager::GetSpecialPackWithType(SpecialType type) const {
    for (const auto& offer : SpecialOffersIAPs) {
        if (offer->TypeOfSpecial == type) return offer.get();
    }
    return nullptr;
}

SpeciallOfferIAP* ShopManager::GetSpecialPackWithKey(const std::string& key) const {
    for (const auto& offer : SpecialOffersIAPs) {
        if (offer->Key == key) return offer.get();
    }
    return nullptr;
}

bool ShopManager::Load() {
    mCurrencySpended = DataStore::Load("SpendedToomaan", 0.0f);
    mLastFreeGiftClaimDate = DataStore::Load("LastShopGiftDate", 0);
    return true;
}

void ShopManager::Save() {
    DataStore::Save("LastShopGiftDate", static_cast<int>(mLastFreeGiftClaimDate));
    DataStore::Save("SpendedToomaan", mCurrencySpended);
}
