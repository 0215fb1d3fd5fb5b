/*
 * Exercises the chest progress bar of the end window and the chest button on the map, with chests
 * at levels 15, 35 and 55. A test presents a played level with Finish, starts the bar's own Count,
 * then steps time and reads the fill, the text, the chest images and the payout. The bar asks for
 * buttons through a callback, and the recorded flags show what was asked for and in what order:
 * true for the claim alone, false for the normal buttons.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/PreferenceStore.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "progression/GUIProgressBar.hpp"
#include "progression/UILevelChest.hpp"
#include "tests/progression/RewardFixture.hpp"
#include "ui/Strings.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIDynamicText.hpp"

using namespace testsupport;
using engine::ui::Image;
using engine::ui::Text;

namespace {

// The end window as the bar sees it: a node to fill and the buttons it asks for.
class ProgressBarTest : public RewardTest {
protected:
    ProgressBarTest() {
        bar = Bar();
        big = screens::BuildWith<UIBigReward>(world(), "BigReward");
        Step();
    }

    // The bar as the end window holds it: hidden until shown, its buttons asked for here.
    GUIProgressBar* Bar() {
        auto& canvas = engine::ui::CreateCanvas(world(), "EndLevel");
        auto* built = screens::BuildWith<GUIProgressBar>(world(), "parts/ProgressBar", &canvas);
        built->gameObject().SetActive(false);
        // Records the request instead of showing buttons, which lets a test tell a missing request
        // from a repeated one.
        built->ShowButtons = [this](bool asClaim) { buttons.push_back(asClaim); };
        return built;
    }

    std::string Count() const { return bar->ProgressText->gameObject().GetComponent<Text>()->text; }
    float Fill() const { return bar->Fill->fillAmount; }
    bool Shown(engine::GameObject* o) const { return o->activeSelf(); }

    // Show while the result is presented, Count after the stars.
    void Finish(int level) {
        // Show takes no level, so the played one has to be set first.
        PlayedLevel(level);
        bar->Show();
        Step();
    }

    GUIProgressBar* bar = nullptr;
    UIBigReward* big = nullptr;
    std::vector<bool> buttons;
};

TEST_F(ProgressBarTest, AnOrdinaryLevelCountsOneStep) {
    Finish(3);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    // Before Count the bar shows the levels already behind the player, 3 - 1 = 2; Count then adds
    // the one just won.
    EXPECT_EQ(Count(), "2/15");
    EXPECT_FLOAT_EQ(Fill(), 2.0f / 15.0f);
    EXPECT_TRUE(Shown(bar->LockChest));
    EXPECT_FALSE(Shown(bar->OpenChest));
    bar->Count();
    StepSeconds(0.5);
    // Half a second in, the fill is still on its way from 2/15 to 3/15, and no button may be asked
    // for until it arrives.
    EXPECT_GT(Fill(), 2.0f / 15.0f);
    EXPECT_LT(Fill(), 3.0f / 15.0f);
    EXPECT_TRUE(buttons.empty());
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(Fill(), 3.0f / 15.0f);
    EXPECT_EQ(Count(), "3/15");
    EXPECT_FALSE(bar->IsGiftAvalable());
    EXPECT_FALSE(Shown(bar->ChestGlow));
    EXPECT_EQ(buttons, std::vector<bool>{false});
    // The second stretch counts from its own start.
    buttons.clear();
    Finish(16);
    // Level 16 opens the stretch 16 to 35, which is 20 levels long, and none of it is passed yet.
    EXPECT_EQ(Count(), "0/20");
}

TEST_F(ProgressBarTest, TheChestLevelOffersOnlyTheClaimThenOpens) {
    Finish(15);
    EXPECT_EQ(Count(), "14/15");
    bar->Count();
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(Count(), Strings::Get("chest_bar.gift"));
    EXPECT_TRUE(bar->IsGiftAvalable());
    EXPECT_TRUE(Shown(bar->ChestGlow));
    ASSERT_EQ(buttons, std::vector<bool>{true});

    bar->CLaim();
    StepSeconds(0.1);
    EXPECT_NE(bar->LockChest->GetComponent<engine::ui::RectTransform>()->rotation, 0.0f);  // it shakes
    // The payout waits for the shake: nothing at 0.1 s, the 100 coins by 1.0 s, and the normal
    // buttons by 2.1 s, after the reward window has started.
    EXPECT_EQ(player->Coin(), 0);
    StepSeconds(0.9);
    EXPECT_EQ(player->Coin(), 100);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Chest0", 0), 1);
    EXPECT_FALSE(Shown(bar->LockChest));
    EXPECT_TRUE(Shown(bar->OpenChest));
    EXPECT_TRUE(big->InProgress());
    EXPECT_EQ(buttons.size(), 1u);
    StepSeconds(1.1);
    EXPECT_EQ(buttons, (std::vector<bool>{true, false}));
    EXPECT_EQ(bar->LockChest->GetComponent<engine::ui::RectTransform>()->rotation, 0.0f);

    // Replayed after the chest was opened: full, and straight to the normal buttons.
    buttons.clear();
    Finish(15);
    EXPECT_EQ(Count(), "15/15");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_TRUE(Shown(bar->OpenChest));
    bar->Count();
    // No time is stepped after Count, so a bar that is already full has to ask at once rather than
    // animate.
    EXPECT_EQ(buttons, std::vector<bool>{false});
    // A second claim gives nothing more.
    bar->CLaim();
    StepSeconds(2.0);
    EXPECT_EQ(player->Coin(), 100);
    EXPECT_EQ(buttons, (std::vector<bool>{false, false}));
}

TEST_F(ProgressBarTest, ALevelPastTheLastChestHidesTheBar) {
    Finish(56);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    // A hidden bar must still answer Count, or the end window would never get its buttons.
    bar->Count();
    EXPECT_EQ(buttons, std::vector<bool>{false});
    // No chests at all (a refused file): the same.
    Restart({});
    // The bar is built again after the restart. The earlier false stays in the list, so the last
    // check expects two.
    bar = Bar();
    Step();
    Finish(1);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    bar->Count();
    EXPECT_EQ(buttons, (std::vector<bool>{false, false}));
}

TEST_F(ProgressBarTest, TheMapChestOpensOnceItsLevelIsUnlocked) {
    auto& map = engine::ui::CreateCanvas(world(), "Map");
    UILevelChest& chest = *screens::BuildWith<UILevelChest>(world(), "parts/LevelChest", &map);
    chest.gameObject().SetName("Chest15");
    Step();
    chest.Show(&gifts_->GiftsOfStage[0]);
    EXPECT_TRUE(Shown(chest.ClosedChest));
    EXPECT_FALSE(Shown(chest.OpenedChest));

    player->ChangeUnlockLevel(14);
    log.Clear();
    // The tap itself succeeds on a locked chest; the refusal shows as a message naming level 15
    // and an unchanged coin count.
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(world(), "Map/Chest15"));
    EXPECT_TRUE(log.Contains(Strings::Format("menu.feature_locked", {"15"})));
    EXPECT_EQ(player->Coin(), 0);

    // Levels 1..14 passed: open from the map although 15 is not completed.
    player->ChangeUnlockLevel(15);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(world(), "Map/Chest15"));
    EXPECT_EQ(player->Coin(), 100);
    EXPECT_TRUE(Shown(chest.OpenedChest));
    EXPECT_FALSE(Shown(chest.ClosedChest));
    EXPECT_TRUE(big->InProgress());

    // Cleared so that the message found below can come only from what follows, not from the first
    // opening.
    log.Clear();
    StepSeconds(3.0);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(world(), "Map/Chest15"));
    EXPECT_TRUE(log.Contains(Strings::Get("alert.claimed")));
    EXPECT_EQ(player->Coin(), 100);
    chest.DontShow();
    EXPECT_FALSE(chest.gameObject().activeSelf());
}

}  // namespace
