/*
 * Drives the big reward overlay through simulated time: fade in, hold, fade out, then the reward's
 * callback and the next one in the queue. Rewards arrive either by a direct ShowReward call or
 * through the static events raised by achievements, the wheel and the shop. A button on a canvas
 * below shows whether the overlay is taking taps, and a list filled by the callbacks shows when
 * and in what order they ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "store/IAP.hpp"
#include "store/ShopManager.hpp"
#include "tests/progression/RewardFixture.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"

using namespace testsupport;
using engine::ui::CanvasGroup;

namespace {

class BigRewardTest : public RewardTest {
protected:
    BigRewardTest() {
        // A button of the screen below, to see whether taps reach it.
        auto& below = engine::ui::CreateCanvas(world(), "Below", 0);
        auto& button = engine::ui::CreateNode(world(), "Button", &below);
        // Filling its canvas, the button lies under whatever the overlay covers, so a missed tap
        // means the overlay took it.
        button.GetComponent<engine::ui::RectTransform>()->Stretch();
        button.AddComponent<engine::ui::Image>();
        button.AddComponent<engine::ui::Button>().AddListener([this] { ++belowTaps; });
        big = screens::BuildWith<UIBigReward>(world(), "BigReward");
        // Takes the overlay past its first frame before a test begins; BigRewardFirstFrame covers
        // the case where a reward comes earlier than that.
        Step();
    }

    bool Visible() const { return big->Parrent->activeSelf(); }
    float Alpha() const { return big->Parrent->GetComponent<CanvasGroup>()->alpha; }
    std::string Other() const { return big->OtherText->text; }
    // Compares the listener's counter instead of using TapPath's result, so true means the button
    // below really reacted.
    bool TapBelow() {
        const int before = belowTaps;
        engine::ui::EventSystem::TapPath(world(), "Below/Button");
        return belowTaps > before;
    }

    UIBigReward* big = nullptr;
    int belowTaps = 0;
    std::vector<std::string> calls;
};

TEST_F(BigRewardTest, IdleItLetsTapsThrough) {
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(big->InProgress());
    EXPECT_TRUE(TapBelow());
}

TEST_F(BigRewardTest, QueuedRewardsShowOneAfterAnother) {
    big->ShowReward(Reward(RewardType::NoAds, 0), [this] { calls.push_back("no ads"); });
    big->ShowReward(Reward(RewardType::Coin, 250), [this] { calls.push_back("coins"); });
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Other(), Strings::Get("reward.no_ads"));
    EXPECT_TRUE(big->OtherText->gameObject().activeSelf());
    EXPECT_FALSE(big->CoinLayout->activeSelf());
    // The reward on screen is no longer counted as queued: two were given, one is showing, one
    // waits.
    EXPECT_EQ(big->QueuedCount(), 1u);
    EXPECT_FALSE(TapBelow());

    StepSeconds(0.5);  // faded in
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    // At 0.5 + 1.4 = 1.9 s the callback has not run yet; by 2.4 s it has. It marks the end of a
    // reward's showing, not its start.
    StepSeconds(1.4);  // still holding
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Other(), Strings::Get("reward.no_ads"));
    StepSeconds(0.5);  // held 1.5 s and faded out: the coins follow
    EXPECT_EQ(calls, std::vector<std::string>{"no ads"});
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(big->CoinLayout->activeSelf());
    EXPECT_FALSE(big->OtherText->gameObject().activeSelf());
    EXPECT_EQ(big->CoinText->text, "250");
    // The icon does not depend on the amount, so a reward of 1 coin serves to look up the picture
    // for 250.
    EXPECT_EQ(big->RewardIcone->picture, Reward(RewardType::Coin, 1).Icon(true));
    EXPECT_FALSE(TapBelow());  // the overlay still takes them while one is on screen

    StepSeconds(2.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"no ads", "coins"}));
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(big->InProgress());
    EXPECT_TRUE(TapBelow());
}

TEST_F(BigRewardTest, ATapEndsTheHoldAndTheFadeOutStillRuns) {
    big->ShowReward(Reward(RewardType::Hint, 3), [this] { calls.push_back("hint"); });
    EXPECT_EQ(Other(), "3 " + Strings::Get("reward.hint"));
    // Past the fade in, which is complete by 0.5 s, and well inside the hold, so the tap has a
    // hold to cut short.
    StepSeconds(0.6);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(world(), "BigReward/Reward"));
    Step();
    EXPECT_LT(Alpha(), 1.0f);  // fading out at once
    EXPECT_TRUE(calls.empty());
    // Twelve frames are enough for the fade out. The callback waits for it even after a tap.
    StepFrames(12);
    EXPECT_EQ(calls, std::vector<std::string>{"hint"});
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(TapBelow());
}

// Here ShowReward is called from inside a callback, when the queue is already empty. The overlay
// must look for a next reward after the callback returns, or it would hide with the second one
// still waiting.
TEST_F(BigRewardTest, ACallbackThatQueuesTheNextKeepsItOnScreen) {
    big->ShowReward(Reward(RewardType::Coin, 5), [this] {
        calls.push_back("first");
        big->ShowReward(Reward(RewardType::Undo, 2), [this] { calls.push_back("second"); });
    });
    StepSeconds(2.3);
    ASSERT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Other(), "2 " + Strings::Get("reward.undo"));
    StepSeconds(2.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(Visible());
}

}  // namespace

namespace {

// Derives from RewardTest directly, because the BigRewardTest constructor already steps the world
// once.
class BigRewardFirstFrame : public RewardTest {};

TEST_F(BigRewardFirstFrame, ARewardQueuedBeforeTheFirstFrameStillFadesIn) {
    UIBigReward& big = *screens::BuildWith<UIBigReward>(world(), "BigReward");
    bool shown = false;
    big.ShowReward(Reward(RewardType::Coin, 7), [&] { shown = true; });
    StepSeconds(0.3);
    EXPECT_TRUE(big.Parrent->activeSelf());
    EXPECT_GT(big.Parrent->GetComponent<CanvasGroup>()->alpha, 0.3f);
    StepSeconds(2.5);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(big.Parrent->activeSelf());
}

}  // namespace

namespace {

// The overlay is never called here: it listens to the static event and takes the amount from the
// phase.
TEST_F(BigRewardTest, AClaimedAchievementPhaseShowsItsCoins) {
    Achivment achivment;
    AchivmentPhase phase;
    phase.Reward = 60;
    AchivmentManager::OnAchivementClaimed.Invoke(achivment, phase);
    Step();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(big->CoinText->text, "60");
}

}  // namespace

namespace {

// A spin of the wheel and a purchase show what they gave, by themselves.
TEST_F(BigRewardTest, AWheelGiftAndAPurchaseShowWhatTheyGave) {
    // Collects the texts shown one after another by sampling every 0.5 s, for at most 20 samples
    // (10 s). The empty check forces at least one sample, and a text equal to the last one is not
    // added again, since one reward spans several samples.
    auto shown = [this] {
        std::vector<std::string> texts;
        for (int i = 0; i < 20 && (Visible() || texts.empty()); ++i) {
            const std::string text = big->CoinLayout->activeSelf() ? big->CoinText->text + " coins" : Other();
            if (texts.empty() || texts.back() != text) texts.push_back(text);
            StepSeconds(0.5);
        }
        // Extra time lets the overlay settle before the next event is raised.
        StepSeconds(2.5);
        return texts;
    };
    DailyGift gift;
    gift.Reward = Reward(RewardType::WheelTicket, 2);
    DailyWheelManager::OnWheelRotated.Invoke(gift);
    EXPECT_EQ(shown(), std::vector<std::string>{"2 " + Strings::Get("reward.wheel_ticket")});

    IAP bundle;
    bundle.CoinAmount = 800;
    bundle.HintAmount = 2;
    bundle.ZoomAmount = 1;
    ShopManager::OnIAPClaimed.Invoke(bundle);
    // The order is the overlay's own, not that of the assignments above: coins, then the zoom
    // amount under its shuffle text, then hints. Amounts left unset add no entry.
    EXPECT_EQ(shown(), (std::vector<std::string>{"800 coins", "1 " + Strings::Get("reward.shuffle"),
                                                 "2 " + Strings::Get("reward.hint")}));

    IAP noAds;
    noAds.IsNoAds = true;
    noAds.CoinAmount = 300;
    ShopManager::OnIAPClaimed.Invoke(noAds);
    // The no-ads entry comes ahead of the coins bought with it.
    EXPECT_EQ(shown(), (std::vector<std::string>{Strings::Get("reward.no_ads"), "300 coins"}));
}

}  // namespace
