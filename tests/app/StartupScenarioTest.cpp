/*
 * Drives the game from its first frame to the menu or the first level and records what happens on
 * the way. Boot subscribes to three global events before the root exists, so their callbacks fill
 * the fixture's lists and fields from the very start. RunStartup then steps the world one frame at
 * a time and collects the loading bar's values. The tests compare these records with the final
 * state of the panels, the scene and the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameRoot.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/Loading.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIPanel.hpp"

namespace {

// The real composition root, from the first frame to the play scene.
class StartupScenarioTest : public testsupport::WorldTest {
protected:
    // The order matters: the globals are reset first, then the subscriptions are made, then the
    // root is built, loaded and booted. A subscription made after the boot could miss the first
    // events. A content error ends this helper before the root boots.
    void Boot() {
        testsupport::ResetGlobals();
        panelToken = GUIManager::OnPanelChanged.Subscribe(
            [this](Panels last, Panels current) { panelChanges.push_back({last, current}); });
        stateToken = GamePlayManager::OnGameStateChanged.Subscribe(
            [this](StateOfGame current, StateOfGame) { states.push_back(current); });
        startToken = GameManager::OnGameStarted.Subscribe([this] { startedAtBar = Bar(); });
        root = std::make_unique<GameRoot>(clock, wallClock);
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
    }
    // Gives -1 while there is no UIManager or no slider, a value the bar itself is not expected to
    // take, so the tests can tell "no bar" from "bar at 0".
    float Bar() const {
        auto* ui = UIManager::Instance();
        return ui && ui->loadingSlider ? ui->loadingSlider->value : -1.0f;
    }
    // Frames until the start-up screen is gone; the bar's values on the way.
    std::vector<float> RunStartup(int maxFrames = 600) {
        std::vector<float> bars;
        for (int i = 0; i < maxFrames; ++i) {
            // The clock moves before the step, so each frame sees a sixtieth of a second pass; 600
            // frames allow ten seconds.
            clock.Advance(1.0 / 60.0);
            root->world().Step();
            bars.push_back(Bar());
            if (UIManager::Instance() && UIManager::Instance()->loadingDone()) break;
        }
        // Returned on a timeout too, so a caller that cares must check loadingDone itself.
        return bars;
    }
    // The root goes before the base fixture's teardown, since it was built on that fixture's
    // clocks.
    void TearDown() override {
        root.reset();
        WorldTest::TearDown();
    }

    std::unique_ptr<GameRoot> root;
    std::vector<std::pair<Panels, Panels>> panelChanges;
    std::vector<StateOfGame> states;
    float startedAtBar = -1.0f;
    // Declared last and so destroyed first, before the lists that the callbacks write to.
    engine::Subscription panelToken, stateToken, startToken;
};

TEST_F(StartupScenarioTest, FirstLaunchGoesStraightIntoTheFirstLevel) {
    Boot();
    auto bars = RunStartup();
    auto* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->loadingDone()) << "the start-up screen never finished";
    // The game started on its first frame, before the bar could pass 0.6.
    EXPECT_GE(startedAtBar, 0.0f);
    // The lower bound also proves that the event fired: without it startedAtBar would still be -1.
    EXPECT_LE(startedAtBar, 0.6f);
    EXPECT_EQ(root->world().SceneName(root->world().activeScene()), "Game");
    // The deal announces its own change to Game from inside Initialize.
    EXPECT_EQ(states, (std::vector<StateOfGame>{StateOfGame::Game, StateOfGame::Initialize}));
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game) << "level 1 is dealt and in play";
    ASSERT_FALSE(panelChanges.empty());
    EXPECT_EQ(panelChanges.front(), (std::pair{Panels::Menu, Panels::Game}));
    for (auto& change : panelChanges) EXPECT_NE(change.second, Panels::Menu) << "the menu never shows first";
    auto* gui = GUIManager::Instance();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->CurrentPanel(), Panels::Game);
    EXPECT_TRUE(gui->AllPanels[1]->IsActive());
    EXPECT_FALSE(gui->AllPanels[0]->IsActive());
    EXPECT_FALSE(gui->LockOverlayShown());
    // The bar filled to 1 and faded; the logo went to the menu; the version was shown as "Ver " + version.
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    EXPECT_FALSE(ui->Login->activeSelf());
    EXPECT_EQ(ui->Logo->parent(), &gui->AllPanels[0]->gameObject());
    EXPECT_EQ(ui->VersionText->text.rfind("Ver ", 0), 0u);
    EXPECT_FALSE(ui->VersionText->gameObject().activeSelf());
    // The bar may pause but not run backwards; the -1 of frames without a bar may therefore come
    // only at the beginning.
    for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_GE(bars[i], bars[i - 1]) << "frame " << i;
}

TEST_F(StartupScenarioTest, LaterLaunchOpensTheMenuWithoutTheSwitchRoutine) {
    prefs().SetInt("play", 4);
    MarkDailyRewardTaken();
    Boot();
    RunStartup();
    auto* gui = GUIManager::Instance();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->CurrentPanel(), Panels::Menu);
    // One announcement from Menu to Menu, and no other change.
    EXPECT_EQ(panelChanges, (std::vector<std::pair<Panels, Panels>>{{Panels::Menu, Panels::Menu}}));
    EXPECT_TRUE(gui->AllPanels[0]->IsActive());
    for (int i = 1; i < kPanelCount; ++i) EXPECT_FALSE(gui->AllPanels[static_cast<std::size_t>(i)]->IsActive()) << i;
    EXPECT_TRUE(states.empty()) << "no level is dealt before the player picks one";
    // The game-wide managers came through the change of scene.
    EXPECT_NE(GameManager::Instance(), nullptr);
    EXPECT_NE(Loading::Instance(), nullptr);
    EXPECT_NE(engine::ui::FindPath(root->world(), "UIManager/Dialogs"), nullptr);
}

}  // namespace
