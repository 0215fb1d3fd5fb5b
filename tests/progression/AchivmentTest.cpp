/*
 * Runs achievements against a started game root: claiming phases, the order shown in the window,
 * the level gate, saving across a restart and the parsing of the authored list. Tests boot the
 * root at a chosen unlocked level, fetch an achievement by its action type and set its count
 * directly instead of playing for it. Claims pay into the real Player, so results are measured as
 * coin differences.
 */
#include <gtest/gtest.h>

#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "tests/support/RootFixture.hpp"

namespace {

using T = AchivmnetAndQuestType;

class AchivmentTest : public testsupport::RootTest {
protected:
    // The prefs are written before the root starts so that it comes up with them. A second call
    // within a test acts as the restart, and references obtained before it should be looked up
    // again through Of.
    void Boot(int unlocked) {
        prefs().SetInt("play", 4);
        prefs().SetInt("unlock", unlocked);
        StartRoot();
        Frame();
    }
    AchivmentManager& manager() { return *AchivmentManager::Instance(); }
    // Returns a reference into the manager's own list, so edits to it act on the live achievement.
    // It throws on a missing type because there is no null reference to return.
    Achivment& Of(T type) {
        for (Achivment& a : manager().Achivments) {
            if (a.Type == type) return a;
        }
        throw std::runtime_error("no achievement of that action");
    }
};

TEST_F(AchivmentTest, PhasesOpenInOrderAndEachPaysItsCoinsOnce) {
    Boot(45);
    Achivment& a = Of(T::MadeMatch);
    // Resetting whole phases drops the authored goals along with any claimed state, so the numbers
    // below are the only ones in play.
    a.FirstPhase = {};
    a.SecondPhase = {};
    a.ThirdPhase = {};
    a.FirstPhase.Goal = 10, a.FirstPhase.Reward = 20;
    a.SecondPhase.Goal = 50, a.SecondPhase.Reward = 40;
    a.ThirdPhase.Goal = 100, a.ThirdPhase.Reward = 80;
    // A count of 60 reaches the goals 10 and 50 but not 100, so two claims succeed in a row and
    // the third has to wait.
    a.Change(60);
    Player& player = *Player::Instance();
    // The starting balance is kept as a base; the payouts then add up to 20, 20 + 40 = 60 and 60 +
    // 80 = 140.
    const int coins = player.Coin();
    int claims = 0;
    auto token = AchivmentManager::OnAchivementClaimed.Subscribe([&](Achivment&, AchivmentPhase&) { ++claims; });

    // The goal shown is that of the first phase not yet claimed, so it moves on after a claim
    // while the count stays at 60.
    EXPECT_EQ(a.ProgressAmount(), "60/10");
    ASSERT_TRUE(a.Claim());
    EXPECT_EQ(player.Coin(), coins + 20);
    EXPECT_EQ(a.ProgressAmount(), "60/50");
    ASSERT_TRUE(a.Claim());
    EXPECT_EQ(player.Coin(), coins + 60);
    EXPECT_EQ(a.ProgressAmount(), "60/100");
    EXPECT_FLOAT_EQ(a.Progress(), 0.6f);
    EXPECT_FALSE(a.Claim()) << "the third phase is not reached";
    a.Change(100);
    ASSERT_TRUE(a.Claim());
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_FALSE(a.Claim()) << "a claimed phase paid again";
    EXPECT_EQ(player.Coin(), coins + 140);
    // Claim is called five times here; the two refused calls must not raise the event.
    EXPECT_EQ(claims, 3);
}

TEST_F(AchivmentTest, TheWindowOrderIsMostAdvancedFirstThenTheCompletedOnes) {
    Boot(45);
    // Everything starts from zero so that the three achievements set below decide the order:
    // MadeMatch at its full first goal, GetCoin about halfway, HintUse finished.
    for (Achivment& a : manager().Achivments) a.Change(0);
    Of(T::GetCoin).Change(Of(T::GetCoin).FirstPhase.Goal / 2);
    Of(T::MadeMatch).Change(Of(T::MadeMatch).FirstPhase.Goal);
    Achivment& done = Of(T::HintUse);
    done.Change(done.ThirdPhase.Goal);
    // The condition does the work: it claims phase after phase and stops when Claim returns false,
    // with all three paid.
    while (done.Claim()) {
    }
    const auto order = manager().DisplayOrder();
    ASSERT_EQ(order.size(), manager().Achivments.size());
    EXPECT_EQ(order[0]->Type, T::MadeMatch);
    EXPECT_EQ(order[1]->Type, T::GetCoin);
    EXPECT_EQ(order.back()->Type, T::HintUse);
    EXPECT_TRUE(manager().AnyAchimentAvalable());
}

TEST_F(AchivmentTest, BelowLevelFortyItCountsButOffersNothing) {
    Boot(39);
    Achivment& a = Of(T::GetCoin);
    Player::Instance()->AddCoin(a.FirstPhase.Goal, false);
    EXPECT_GE(a.Number(), a.FirstPhase.Goal);
    EXPECT_FALSE(manager().AnyAchimentAvalable());
}

TEST_F(AchivmentTest, OpeningAChestKeepsTheChestsCountedBeforeAndCountsAndClaimsSurviveARestart) {
    Boot(45);
    Achivment& chests = Of(T::OpenChest);
    chests.Change(5);  // five gifts from the daily reward and the shop
    Player::Instance()->ChangeUnlockLevel(16);
    ASSERT_TRUE(ProgressGiftManager::Instance()->GiftsOfStage[0].Claim());
    EXPECT_EQ(chests.Number(), 5) << "the one chest count replaced what was counted before";

    Achivment& stars = Of(T::MadeMatch);
    stars.Change(stars.FirstPhase.Goal);
    ASSERT_TRUE(stars.Claim());
    // The claim has to be saved before the second Boot, which is expected to bring back both the
    // count and the claimed mark.
    DataStore::Instance()->SaveDatas();
    Boot(45);
    EXPECT_EQ(Of(T::MadeMatch).Number(), Of(T::MadeMatch).FirstPhase.Goal);
    EXPECT_TRUE(Of(T::MadeMatch).FirstPhase.Claimed());
    EXPECT_FALSE(Of(T::MadeMatch).Claim());
}

TEST_F(AchivmentTest, AListWithABadEntryIsRefused) {
    // One defect per entry, in order: no list at all, a single phase instead of three, a second
    // goal no higher than the first (5 and 5), a reward of 0, and the same type listed twice.
    const char* kBad[] = {
        "{}",
        R"({"achievements": [{"type": "PassLevel", "icon": "x", "phases": [{"goal": 1, "reward": 1}]}]})",
        R"({"achievements": [{"type": "PassLevel", "icon": "x", "phases": [{"goal": 5, "reward": 1},
            {"goal": 5, "reward": 1}, {"goal": 9, "reward": 1}]}]})",
        R"({"achievements": [{"type": "PassLevel", "icon": "x", "phases": [{"goal": 1, "reward": 0},
            {"goal": 5, "reward": 1}, {"goal": 9, "reward": 1}]}]})",
        R"({"achievements": [{"type": "PassLevel", "icon": "x", "phases": [{"goal": 1, "reward": 1},
            {"goal": 5, "reward": 1}, {"goal": 9, "reward": 1}]},
            {"type": "PassLevel", "icon": "x", "phases": [{"goal": 1, "reward": 1},
            {"goal": 5, "reward": 1}, {"goal": 9, "reward": 1}]}]})",
    };
    for (const char* text : kBad) EXPECT_FALSE(AchivmentManager::Parse(text).ok()) << text;
    const auto authored = AchivmentManager::LoadFile(GameRoot::DefaultContentDirectory() / "achievements.json");
    EXPECT_EQ(authored.size(), 17u);
}

}  // namespace
