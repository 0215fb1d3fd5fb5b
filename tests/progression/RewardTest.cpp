#include <gtest/gtest.h>

#include <string>

#include "progression/Reward.hpp"
#include "progression/RewardExtention.hpp"
#include "tests/progression/RewardFixture.hpp"
#include "ui/Strings.hpp"

using namespace testsupport;

namespace {

class RewardClaim : public RewardTest {};

TEST_F(RewardClaim, EachKindReachesItsOwnerByName) {
    struct Case {
        RewardType type;
        int amount;
        int coins, hint, shuffle, undo;  // what the player holds afterwards
        bool noAds;
    } cases[] = {
        // Hint is 2 among rewards and 0 among perks: the mapping is by name.
        {RewardType::Hint, 3, 0, 3, 0, 0, false},
        {RewardType::Shuffle, 2, 0, 0, 2, 0, false},
        {RewardType::Undo, 1, 0, 0, 0, 1, false},
        {RewardType::Coin, 50, 50, 0, 0, 0, false},
        {RewardType::NoAds, 0, 0, 0, 0, 0, true},
        // Their owners are not in the game yet: nothing is granted.
        {RewardType::WheelTicket, 2, 0, 0, 0, 0, false},
        {RewardType::QuestStar, 5, 0, 0, 0, 0, false},
        // Outside the seven kinds, and amounts that would take goods away.
        {static_cast<RewardType>(9), 10, 0, 0, 0, 0, false},
        {RewardType::Coin, -40, 0, 0, 0, 0, false},
        {RewardType::Hint, -1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        prefs().DeleteAll();
        Restart({});
        Reward(c.type, c.amount).Claim({0, 0}, true);
        const std::string what = std::to_string(static_cast<int>(c.type)) + " x " + std::to_string(c.amount);
        EXPECT_EQ(player->Coin(), c.coins) << what;
        EXPECT_EQ(Charges(PerksType::Hint), c.hint) << what;
        EXPECT_EQ(Charges(PerksType::Shuffle), c.shuffle) << what;
        EXPECT_EQ(Charges(PerksType::Undo), c.undo) << what;
        EXPECT_EQ(player->IsNoAds(), c.noAds) << what;
    }
}

TEST_F(RewardClaim, CoinsArriveWithoutTheFlyIn) {
    std::vector<bool> dropped;
    auto token = Player::OnCoinChanged.Subscribe([&](int, int, bool isDroped) { dropped.push_back(isDroped); });
    Reward(RewardType::Coin, 25).Claim({10, 10}, true);
    EXPECT_EQ(dropped, std::vector<bool>{false});
}

TEST_F(RewardClaim, OwnersStillToComeAreNamedInTheLog) {
    log.Clear();
    Reward(RewardType::QuestStar, 3).Claim({120, 40}, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "quest-star reward of 3"));
    EXPECT_EQ(player->Coin(), 0);
}

TEST_F(RewardClaim, NamesAndIcons) {
    const char* keys[] = {"reward.coin",   "reward.shuffle",     "reward.hint",      "reward.undo",
                          "reward.no_ads", "reward.wheel_ticket", "reward.quest_star"};
    for (int i = 0; i < kRewardTypeCount; ++i) {
        EXPECT_EQ(Reward(static_cast<RewardType>(i), 1).Name(), Strings::Get(keys[i])) << i;
        EXPECT_EQ(RewardExtention::Parse(RewardExtention::EnumName(static_cast<RewardType>(i))),
                  static_cast<RewardType>(i));
    }
    EXPECT_EQ(RewardExtention::Name(static_cast<RewardType>(7)), "");
    EXPECT_FALSE(RewardExtention::Parse("coin").has_value());

    // A coin reward with no icon of its own: the small coin, and the coin sign when large.
    Reward coin(RewardType::Coin, 10);
    EXPECT_EQ(coin.Icon(false), gifts_->SmallCoin);
    EXPECT_EQ(coin.Icon(true), gifts_->GiftSign[0]);
    EXPECT_NE(coin.Icon(false), "");
    // The perk's own picture when small.
    EXPECT_EQ(Reward(RewardType::Hint, 1).Icon(false), "ui/perk_hint");
    EXPECT_EQ(Reward(RewardType::Undo, 1).Icon(true), gifts_->GiftSign[3]);
    // Its own icon wins when large only.
    coin.SetIcon("ui/chest_open");
    EXPECT_EQ(coin.Icon(true), "ui/chest_open");
    EXPECT_EQ(coin.Icon(false), gifts_->SmallCoin);
    EXPECT_EQ(Reward(static_cast<RewardType>(9), 1).Icon(true), "");
}

}  // namespace
