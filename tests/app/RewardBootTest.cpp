/*
 * Boots the game's root object as a later launch and checks that chests and coins survive a
 * restart. The single test claims a chest, shows a coin reward, taps it away, saves, then boots
 * again and reads the state back. Both boots share the fixture's stored preferences and its
 * hand-driven clock, so time passes only when the test advances it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GameRoot.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIManager.hpp"

namespace {

// The chests and the big reward as the real composition root builds them.
class RewardBootTest : public testsupport::RootTest {
protected:
    void Boot() { StartRoot(); }
    // Hides the base version, which returns a value, and turns its false into a fatal failure;
    // FAIL needs a void function.
    void RunStartup() {
        if (!RootTest::RunStartup()) FAIL() << "the start-up screen never finished";
    }
};

TEST_F(RewardBootTest, TheAuthoredChestsOpenOnceAndStayOpenAcrossARestart) {
    prefs().SetInt("play", 4);  // a later launch: the menu opens
    MarkDailyRewardTaken();
    Boot();
    RunStartup();
    auto* gifts = ProgressGiftManager::Instance();
    ASSERT_NE(gifts, nullptr);
    ASSERT_EQ(gifts->GiftsOfStage.size(), 107u);
    // The last chest would sit at 2135, past the last level.
    EXPECT_EQ(gifts->AvailableGift().size(), 106u);
    // A chest counts as next at its own level: 2115 still finds the last one, 2116 finds none.
    EXPECT_EQ(gifts->NextGift(2115), gifts->AvailableGift().back());
    EXPECT_EQ(gifts->NextGift(2116), nullptr);

    auto* big = UIBigReward::Instance();
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->Parrent->activeSelf());
    Player::Instance()->ChangeUnlockLevel(15);
    ASSERT_TRUE(gifts->GiftsOfStage[0].Claim());
    big->ShowReward(Reward(RewardType::Coin, 100), nullptr);
    // The coins are credited as the reward is shown, before any tap.
    EXPECT_EQ(Player::Instance()->Coin(), 100);
    EXPECT_TRUE(big->Parrent->activeInHierarchy());
    clock.Advance(0.6);
    root->world().Step();
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "BigReward/Reward"));
    // Well short of the 1.5 s hold: the tap ended it.
    for (int i = 0; i < 60; ++i) {
        clock.Advance(1.0 / 60.0);
        root->world().Step();
    }
    EXPECT_FALSE(big->InProgress());
    // The second boot can only restore what was stored, so the save must come first.
    DataStore::Instance()->SaveDatas();

    Boot();
    clock.Advance(1.0 / 60.0);
    root->world().Step();
    // Fetched again, because the second boot builds new managers and the old pointer must not be
    // used.
    gifts = ProgressGiftManager::Instance();
    EXPECT_TRUE(gifts->GiftsOfStage[0].Claimed);
    EXPECT_FALSE(gifts->GiftsOfStage[1].Claimed);
    EXPECT_FALSE(gifts->GiftsOfStage[0].Claim());
    EXPECT_EQ(Player::Instance()->Coin(), 100);
}

}  // namespace
