#pragma once
#include <string>

#include "progression/Reward.hpp"

// Which layout the store windows give a product.
enum class IAPModel { Coin = 0, Mixed = 1, NoAds = 2, Special = 3 };

// One product of the shop. The amounts are plain numbers as authored and are
// masked once at start-up; every read goes through GetReward.
class IAP {
public:
    virtual ~IAP() = default;

    std::string Key;
    std::string Title;
    std::string Icone;
    bool IsNoAds = false;
    int CoinAmount = 0;
    int HintAmount = 0;
    // Undo charges, whatever the name says.
    int RotateAmount = 0;
    // Shuffle charges, whatever the name says.
    int ZoomAmount = 0;
    int WheelTicketAmount = 0;
    int Cost = 0;
    bool MostPopular = false;
    float SalePrecent = 0.0f;

    // A new reward of the kind with the unmasked amount; any kind but the
    // perks and tickets reads the coins.
    Reward GetReward(RewardType type) const;
    virtual IAPModel IAPType() const;
    // The price before the discount, in whole thousands of toman.
    int RealCost() const;
    void SetBasicData();
    void SetNewData(int price) { Cost = price; }
    bool IsMasked() const { return mMasked; }

private:
    int Amount(int field) const;
    bool mMasked = false;
};
