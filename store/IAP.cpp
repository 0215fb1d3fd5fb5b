/*
 * Reads what a product contains and works out its price before the discount. Amounts are plain
 * until SetBasicData encrypts them in place; GetReward reads them through Amount, so its results
 * are the same before and after.
 */
#include "store/IAP.hpp"

#include <cmath>

#include "persistence/SecureValue.hpp"

int IAP::Amount(int field) const { return mMasked ? SecureInt::Decrypt(field) : field; }

Reward IAP::GetReward(RewardType type) const {
    switch (type) {
        case RewardType::Shuffle: return Reward(type, Amount(ZoomAmount));
        case RewardType::Hint: return Reward(type, Amount(HintAmount));
        case RewardType::Undo: return Reward(type, Amount(RotateAmount));
        case RewardType::WheelTicket: return Reward(type, Amount(WheelTicketAmount));
        default: return Reward(RewardType::Coin, Amount(CoinAmount));
    }
}

IAPModel IAP::IAPType() const {
    const bool perks = GetReward(RewardType::Hint).Amount > 0 || GetReward(RewardType::Undo).Amount > 0 ||
                       GetReward(RewardType::Shuffle).Amount > 0;
    // Wheel tickets are not counted as perks: a product with only tickets and coins is Coin.
    if (perks) return IsNoAds ? IAPModel::NoAds : IAPModel::Mixed;
    return IAPModel::Coin;
}

int IAP::RealCost() const {
    // A 100 % discount has no price before it; the price itself stands.
    if (SalePrecent >= 100.0f) return Cost;
    // Rounded to whole thousands: 5000 at 30 % off gives 500000 / 70 = 7142.9, so 7000.
    const float before = static_cast<float>(static_cast<long long>(Cost) * 100) / (100.0f - SalePrecent) / 1000.0f;
    return static_cast<int>(std::nearbyint(before)) * 1000;
}

void IAP::SetBasicData() {
    // A second pass would encrypt twice, while Amount decrypts once.
    if (mMasked) return;
    for (int* field : {&CoinAmount, &HintAmount, &RotateAmount, &ZoomAmount, &WheelTicketAmount}) {
        *field = SecureInt::Encrypt(*field);
    }
    mMasked = true;
}
