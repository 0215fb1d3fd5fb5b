/*
 * Checks a shop bundle by itself, without a market or a game: how its amounts read after masking,
 * which layout its contents select, and which price is shown as the one before the discount.
 */
#include <gtest/gtest.h>

#include "store/IAP.hpp"

namespace {

TEST(IAPTest, AmountsReadBackUnmaskedByKindAndTheLayoutFollowsTheContents) {
    IAP bundle;
    bundle.CoinAmount = 500;
    bundle.HintAmount = 2;
    bundle.RotateAmount = 3;   // Undo
    bundle.ZoomAmount = 4;     // Shuffle
    bundle.WheelTicketAmount = 1;
    // Masks the amounts in place, so they must be set before this call and read through GetReward
    // after it.
    bundle.SetBasicData();
    bundle.SetBasicData();  // masking twice must not scramble the amounts
    EXPECT_NE(bundle.CoinAmount, 500) << "kept in the clear";
    EXPECT_EQ(bundle.GetReward(RewardType::Coin).Amount, 500);
    EXPECT_EQ(bundle.GetReward(RewardType::Hint).Amount, 2);
    EXPECT_EQ(bundle.GetReward(RewardType::Undo).Amount, 3);
    EXPECT_EQ(bundle.GetReward(RewardType::Shuffle).Amount, 4);
    EXPECT_EQ(bundle.GetReward(RewardType::WheelTicket).Amount, 1);
    // A kind without an amount of its own falls back to the coin reward.
    const Reward other = bundle.GetReward(RewardType::NoAds);
    EXPECT_EQ(other.TypeOfGift, RewardType::Coin);
    EXPECT_EQ(other.Amount, 500);
    EXPECT_EQ(bundle.IAPType(), IAPModel::Mixed);
    bundle.IsNoAds = true;
    EXPECT_EQ(bundle.IAPType(), IAPModel::NoAds);
    IAP noAdsOnly;
    noAdsOnly.IsNoAds = true;
    // The flag alone is not enough: with no other contents the layout stays Coin.
    EXPECT_EQ(noAdsOnly.IAPType(), IAPModel::Coin);
}

TEST(IAPTest, ThePriceBeforeTheDiscountIsInWholeThousands) {
    struct Case {
        int cost;
        float sale;
        int real;
    };
    // The cost is divided by the share still paid: 49000 / 0.7 = 70000. At 100 % that share is
    // zero, and the cost comes back unchanged.
    const Case kCases[] = {{49000, 0, 49000}, {49000, 30, 70000}, {25000, 50, 50000}, {15000, 40, 25000},
                           {10000, 100, 10000}};
    for (const Case& c : kCases) {
        IAP iap;
        iap.Cost = c.cost;
        iap.SalePrecent = c.sale;
        EXPECT_EQ(iap.RealCost(), c.real) << c.cost << " at " << c.sale << " %";
    }
}

}  // namespace
