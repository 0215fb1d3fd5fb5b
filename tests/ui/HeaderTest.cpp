/*
 * Builds the game's screens in a test world, switches panels through GUIManager and checks what
 * the header then displays: its buttons, the coin counter and the way back to the menu. Tests on
 * HeaderTest must call Build first, because the header and gui pointers are null until then. Panel
 * changes and the counter take time to settle, so half a second is stepped before results are
 * read. The exit question has its own fixture with the login screens, where a faked back key is
 * pressed and the dialog answered both ways.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameScreens.hpp"
#include "core/GameManager.hpp"
#include "engine/Application.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIHeader.hpp"
#include "ui/UIManager.hpp"

using engine::ui::FindPath;

namespace {

class HeaderTest : public testsupport::WorldTest {
protected:
    // The Player and its no-ads flag are in place before the screens are built, so the header
    // finds them from its first frame. The half second lets the opening animations finish before a
    // test looks at positions.
    void Build(bool noAds) {
        auto& playerObject = world().CreateObject("Player");
        player = &playerObject.AddComponent<Player>();
        player->SetNoAds(noAds);
        BuildGameScreens(world());
        Step();
        StepSeconds(0.5);
        header = engine::ui::FindInChildren<UIHeader>(*FindPath(world(), "GameUI"));
        gui = GUIManager::Instance();
    }
    bool Shown(UIButton* b) { return b->gameObject().activeSelf(); }
    Player* player = nullptr;
    UIHeader* header = nullptr;
    GUIManager* gui = nullptr;
};

TEST_F(HeaderTest, EachPanelShowsItsButtons) {
    Build(false);
    ASSERT_NE(header, nullptr);
    struct Case {
        Panels panel;
        bool back, exit, pause, noAds;
    };
    // The panels open one after another in the same world, so each row also checks that the
    // previous panel's buttons went away. Going from Menu to Game, for example, must hide Exit and
    // bring in Pause and NoAds.
    for (const Case& c : {Case{Panels::Menu, false, true, false, false}, Case{Panels::Game, false, false, true, true},
                          Case{Panels::StageMenu, true, false, false, false},
                          Case{Panels::Achivments, true, false, false, false},
                          Case{Panels::DailyWheel, true, false, false, false},
                          Case{Panels::DailyChalenges, true, false, false, false},
                          Case{Panels::DailyQuests, true, false, false, false},
                          Case{Panels::DailyReward, false, false, false, false}}) {
        gui->OpenPanel(c.panel, true);
        StepSeconds(0.5);
        const std::string at = PanelName(c.panel);
        EXPECT_EQ(Shown(header->BackButton), c.back) << at;
        EXPECT_EQ(Shown(header->ExitButton), c.exit) << at;
        EXPECT_EQ(Shown(header->PauseButton), c.pause) << at;
        EXPECT_EQ(Shown(header->NoAds), c.noAds) << at;
        EXPECT_TRUE(Shown(header->MarketButton)) << at;
        EXPECT_FALSE(Shown(header->SettingButton)) << at;
        EXPECT_FALSE(Shown(header->CustomizeButton)) << at;
        EXPECT_FALSE(header->MarketAlert->activeSelf()) << at;
        // Animated buttons come to rest where the scene put them.
        for (UIButton* b : {header->BackButton, header->ExitButton, header->PauseButton, header->MarketButton}) {
            // Just the visible buttons are compared with their resting place; on the menu these
            // are Exit and Market.
            if (!Shown(b)) continue;
            auto* rect = b->gameObject().GetComponent<engine::ui::RectTransform>();
            EXPECT_EQ(rect->anchoredPosition, b->restingPosition()) << at << " " << b->gameObject().name();
            EXPECT_EQ(rect->localScale, b->restingScale()) << at << " " << b->gameObject().name();
        }
    }
}

TEST_F(HeaderTest, NoAdsOfferIsNotShownToPlayersWhoBoughtIt) {
    Build(true);
    gui->OpenPanel(Panels::Game, true);
    StepSeconds(0.5);
    // A visible pause button proves that the game panel did open, so the missing offer below is
    // due to the purchase and not to a panel that never came up.
    EXPECT_TRUE(Shown(header->PauseButton));
    EXPECT_FALSE(Shown(header->NoAds));
}

TEST_F(HeaderTest, CoinsCountUpUnlessTheyArriveAsADrop) {
    Build(false);
    auto& coins = *FindPath(world(), "GameUI/Header/Coins")->GetComponent<engine::ui::Text>();
    player->AddCoin(40, false);
    StepSeconds(0.5);
    EXPECT_EQ(coins.text, "40");
    // The flag marks these coins as a drop. The player now owns 50, but the label must stay at 40
    // until UpdateCoin is called, as it is below in place of a landing coin.
    player->AddCoin(10, true);
    StepSeconds(0.5);
    EXPECT_EQ(coins.text, "40") << "a drop is counted in when it lands";
    gui->UpdateCoin(true);
    StepSeconds(0.5);
    EXPECT_EQ(coins.text, "50");
    // Flying coins aim at the counter, in the header's right-hand half.
    const auto target = gui->CoinPos();
    EXPECT_EQ(target, coins.gameObject().GetComponent<engine::ui::RectTransform>()->WorldRect().Center());
    EXPECT_GT(target.x, 540.0f);
    EXPECT_LT(target.y, 200.0f);
}

TEST_F(HeaderTest, BackButtonReturnsToTheMenu) {
    Build(false);
    gui->OpenPanel(Panels::StageMenu, true);
    StepSeconds(0.5);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(world(), "GameUI/Header/Back"));
    StepSeconds(0.5);
    EXPECT_EQ(gui->CurrentPanel(), Panels::Menu);
}

// The back key and the header's exit button ask before quitting.
class ExitQuestionTest : public testsupport::WorldTest {};

TEST_F(ExitQuestionTest, YesQuitsAndNoOnlyCloses) {
    BuildLoginScreens(world(), "1.0.0");
    bool down = false;
    // The key is read through a reference to the local variable, so setting it before a Step is
    // what presses or releases the key.
    world().CreateObject("GameManager").AddComponentWith<GameManager>([&](GameManager& g) {
        g.BackKeyDown = [&] { return down; };
    });
    Step();
    // No is answered first, because a quit request stays set until Reset. With Yes first, the
    // check that No does not quit would fail.
    for (bool yes : {false, true}) {
        down = true;  // one press
        Step();
        down = false;
        Step();
        auto& boxes = UIManager::Instance()->DialogManager->boxes();
        ASSERT_EQ(boxes.size(), 1u) << "the box is reused";
        UIDialogBox* box = boxes.front();
        ASSERT_TRUE(box->IsOpen());
        EXPECT_EQ(box->DialogText->text, Strings::Get("dialog.exit_question"));
        EXPECT_TRUE(box->NoButton->activeSelf());
        if (yes) {
            box->Ok_OnClick();
        } else {
            box->No_OnClick();
        }
        EXPECT_FALSE(box->IsOpen());
        EXPECT_EQ(engine::Application::QuitRequested(), yes);
    }
    // The quit request is static state and outlives this test's world, so it is cleared for the
    // tests that follow.
    engine::Application::Reset();
}

}  // namespace
