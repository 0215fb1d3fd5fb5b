/*
 * Drives the panel manager, the dialog boxes and the alerts inside a test world, stepping time by
 * hand and checking state between steps. The panel tests build the game screens, let the manager
 * open its first panel in one frame, and then watch switches through the change callback and the
 * lock overlay. The first-panel tests must set up the player and the reward question before that
 * frame, because the choice is made in it. The dialog and alert tests build the login screens
 * instead and look at stacking, reuse of hidden copies and real-time expiry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameScreens.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Pool.hpp"
#include "ui/UIAlert.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIHeader.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIPanel.hpp"

using engine::GameObject;
using namespace engine::ui;

namespace {

using Change = std::pair<Panels, Panels>;

class PanelSwitchTest : public testsupport::WorldTest {
protected:
    // The subscription is made before the first step, so whatever that step reports lands in the
    // list; clearing it afterwards lets each test compare the list with its own switches alone.
    PanelSwitchTest() {
        BuildGameScreens(world());
        token = GUIManager::OnPanelChanged.Subscribe([this](Panels a, Panels b) { changes.push_back({a, b}); });
        Step();  // the manager's first frame: no player, so the menu opens
        gui = GUIManager::Instance();
        changes.clear();
    }
    // The enumerator's value is the index into AllPanels, so the two orders have to agree. There
    // is no bounds check, so pass only panels that exist.
    UIPanel& Panel(Panels p) { return *gui->AllPanels[static_cast<std::size_t>(p)]; }

    GUIManager* gui = nullptr;
    // Each pair holds the panel being left, then the panel being opened, in the order the callback
    // hands them over.
    std::vector<Change> changes;
    // Declared last, so it is destroyed before the vector that its callback writes to.
    engine::Subscription token;
};

TEST_F(PanelSwitchTest, OpeningTheCurrentPanelClosesAndReopensItWithEqualArguments) {
    ASSERT_EQ(gui->CurrentPanel(), Panels::Menu);
    ASSERT_TRUE(Panel(Panels::Menu).IsActive());
    gui->OpenPanel(Panels::Menu, false);
    EXPECT_TRUE(gui->LockOverlayShown()) << "no second switch while the panel leaves";
    // The change is reported only once the old panel has gone, not when the switch is asked for.
    EXPECT_TRUE(changes.empty());
    // The menu's exit routine takes a tenth of a second.
    StepSeconds(0.2);
    EXPECT_EQ(changes, (std::vector<Change>{{Panels::Menu, Panels::Menu}}));
    EXPECT_TRUE(Panel(Panels::Menu).IsActive());
    EXPECT_FALSE(gui->LockOverlayShown());
}

TEST_F(PanelSwitchTest, HiddenCurrentPanelSwitchesWithinTheCall) {
    Panel(Panels::Menu).Close(true);
    gui->OpenPanel(Panels::StageMenu, false);
    // No step lies between the call and these checks: a hidden panel has no exit to wait for, so
    // the switch must be finished on return.
    EXPECT_EQ(changes, (std::vector<Change>{{Panels::Menu, Panels::StageMenu}}));
    EXPECT_EQ(gui->CurrentPanel(), Panels::StageMenu);
    EXPECT_TRUE(Panel(Panels::StageMenu).IsActive());
    EXPECT_FALSE(gui->LockOverlayShown());
}

TEST_F(PanelSwitchTest, LockOverlayTakesTapsWhileASwitchRuns) {
    // Something tappable under the panels.
    GameObject& target = CreateNode(world(), "Target", FindPath(world(), "GameUI/Background"));
    target.GetComponent<RectTransform>()->Stretch();
    target.AddComponent<Image>();
    int taps = 0;
    target.AddComponent<Button>().AddListener([&] { ++taps; });
    gui->OpenPanel(Panels::DailyQuests, false);
    // The same point is tapped during and after the switch. The count ends at 1, not 2, so the
    // first tap was dropped rather than kept for later.
    EXPECT_FALSE(EventSystem::Tap(world(), {540, 960}));
    StepSeconds(0.2);
    EXPECT_EQ(gui->CurrentPanel(), Panels::DailyQuests);
    EXPECT_FALSE(Panel(Panels::Menu).IsActive());
    EXPECT_TRUE(EventSystem::Tap(world(), {540, 960}));
    EXPECT_EQ(taps, 1);
}

// A later launch asks whether a daily reward waits before it opens a panel.
class FirstPanelTest : public testsupport::WorldTest {
protected:
    // Order matters here: the play count is saved before the player loads it, and the question is
    // installed before the step in which the manager picks its first panel. An empty function
    // stands for nobody to ask.
    GUIManager& Boot(std::function<bool()> waiting) {
        BuildGameScreens(world());
        auto& player = world().CreateObject("Player").AddComponent<Player>();
        DataStore::Save("play", 4);
        player.Load();
        GUIManager& gui = *GUIManager::Instance();
        gui.DailyRewardWaiting = std::move(waiting);
        Step();
        return gui;
    }
};

TEST_F(FirstPanelTest, OpensTheDailyRewardWhenOneWaitsElseTheMenu) {
    GUIManager& gui = Boot([] { return true; });
    EXPECT_EQ(gui.CurrentPanel(), Panels::DailyReward);
    EXPECT_TRUE(gui.AllPanels[static_cast<std::size_t>(Panels::DailyReward)]->IsActive());
    EXPECT_FALSE(gui.AllPanels[static_cast<std::size_t>(Panels::Menu)]->IsActive());
    // The header is given half a minute's worth of nothing but frames, 30 of them, to settle
    // before both of its buttons are checked as hidden.
    StepFrames(30);
    EXPECT_FALSE(gui.Header->BackButton->gameObject().activeSelf());
    EXPECT_FALSE(gui.Header->ExitButton->gameObject().activeSelf());
}

TEST_F(FirstPanelTest, NoRewardWaitingOrNobodyToAskOpensTheMenu) {
    GUIManager& gui = Boot([] { return false; });
    EXPECT_EQ(gui.CurrentPanel(), Panels::Menu);
    // An answer of false is still an answer, so the line about a missing one must not appear.
    EXPECT_FALSE(log.Contains("nothing tells the panels whether one waits"));
}

TEST_F(FirstPanelTest, WithoutTheDailyRewardManagerTheMenuOpensAndSaysWhy) {
    // The null pointer becomes an empty std::function, which would throw if called, so the manager
    // has to test it first.
    GUIManager& gui = Boot(nullptr);
    EXPECT_EQ(gui.CurrentPanel(), Panels::Menu);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "nothing tells the panels whether one waits"));
}

TEST_F(PanelSwitchTest, UnknownPanelIsRefusedWithALogLine) {
    gui->OpenPanel(static_cast<Panels>(12), false);
    EXPECT_TRUE(log.Contains("no panel 12"));
    EXPECT_EQ(gui->CurrentPanel(), Panels::Menu);
    // An overlay raised for a refused switch would have no switch to take it down again.
    EXPECT_FALSE(gui->LockOverlayShown());
}

// The start-up scene's own dialog and alert templates.
class DialogsAndAlertsTest : public testsupport::WorldTest {
protected:
    DialogsAndAlertsTest() { BuildLoginScreens(world(), "9.9.9"); }
    static engine::Vector2 CenterOf(GameObject& node) { return node.GetComponent<RectTransform>()->WorldRect().Center(); }
    // Needs a Text somewhere below the OK button, since the result of the search is dereferenced
    // unchecked.
    static std::string OkLabel(UIDialogBox& box) { return FindInChildren<Text>(*box.OkButton)->text; }
};

TEST_F(DialogsAndAlertsTest, QuestionAndDialogBoxesStackAndTheUpperAnswersFirst) {
    auto* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> answers;
    // Both boxes push into one list, so its order tells which box answered and when.
    auto* question = ui->CreateDialogBox(DialogType::Question, "سوال", [&] { answers.push_back("yes"); },
                                         [&] { answers.push_back("no"); });
    auto* notice = ui->CreateDialogBox(DialogType::Dialog, "پیام", [&] { answers.push_back("ok"); }, nullptr);
    ASSERT_TRUE(question && notice);
    ASSERT_NE(question, notice);
    EXPECT_EQ(OkLabel(*question), "بله");
    EXPECT_TRUE(question->NoButton->activeSelf());
    EXPECT_EQ(OkLabel(*notice), "باشه");
    EXPECT_FALSE(notice->NoButton->activeSelf());
    EXPECT_EQ(question->DialogText->text, "سوال");

    // A lone OK sits in the middle of its box; beside "no" it takes the other side.
    const float middle = CenterOf(*notice->gameObject().Find("Box")).x;
    EXPECT_FLOAT_EQ(CenterOf(*notice->OkButton).x, middle);
    // The two distances from the middle must match: with the middle at 540 and OK at 700, for
    // example, No has to lie at 380.
    EXPECT_FLOAT_EQ(CenterOf(*question->OkButton).x - middle, middle - CenterOf(*question->NoButton).x);
    EXPECT_GT(CenterOf(*question->OkButton).x, middle) << "yes on the right, where a Farsi reader starts";

    // The tap lands on the upper box.
    EXPECT_TRUE(EventSystem::Tap(world(), CenterOf(*notice->OkButton)));
    // Had the tap reached the lower box, "yes" or "no" would be in the list as well or instead.
    EXPECT_EQ(answers, (std::vector<std::string>{"ok"}));
    EXPECT_FALSE(notice->IsOpen());
    EXPECT_TRUE(question->IsOpen());
    EXPECT_TRUE(EventSystem::Tap(world(), CenterOf(*question->NoButton)));
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "no"}));
    EXPECT_FALSE(question->IsOpen());

    // Hidden boxes are reused, in the order they were made; a box without callbacks still closes.
    auto* again = ui->CreateDialogBox(DialogType::Dialog, "دوباره", nullptr, nullptr);
    // Both boxes are hidden by now, and the question was made first, so it is the one handed out
    // again although a plain dialog is wanted this time.
    EXPECT_EQ(again, question);
    EXPECT_EQ(ui->DialogManager->boxes().size(), 2u);
    again->Ok_OnClick();
    EXPECT_FALSE(again->IsOpen());
}

TEST_F(DialogsAndAlertsTest, UpdateWindowOpensAboveTheStartupScreen) {
    // The window is found while still inactive, so the lookup by path does not depend on a node
    // being shown.
    GameObject* window = FindPath(world(), "UIManager/UpdateWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->activeSelf());
    UIManager::Instance()->OpenUpdateWindow();
    EXPECT_TRUE(window->activeSelf());
    EXPECT_TRUE(EventSystem::TapPath(world(), "UIManager/UpdateWindow/Frame/Close"));
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(DialogsAndAlertsTest, AlertsShowTogetherAndEachLeavesTwoRealSecondsAfterItsCall) {
    UIAlertManager::Show("اول");
    StepSeconds(1.0);
    UIAlertManager::Show("دوم");
    engine::Time::SetTimeScale(0.0f);  // a paused game still loses its notices
    auto* pool = UIAlertManager::pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->madeCount(), 2u);
    // Idle copies stay below the pool, so the texts are gathered from active alerts only. The
    // order of the result is the order in which the search meets them.
    auto shown = [&] {
        std::vector<std::string> texts;
        std::vector<UIAlert*> alerts;
        FindAllInChildren(pool->gameObject(), alerts);
        for (auto* a : alerts) {
            if (a->gameObject().activeInHierarchy()) texts.push_back(a->AlertText->text);
        }
        return texts;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"اول", "دوم"}));
    StepSeconds(1.05);
    // 2.05 seconds have passed since the first call but only 1.05 since the second, so one alert
    // is left. The next second brings the second alert to 2.05 and removes it too.
    EXPECT_EQ(shown(), (std::vector<std::string>{"دوم"}));
    StepSeconds(1.0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(pool->idleCount(), 2u);
    UIAlertManager::Show("سوم");
    EXPECT_EQ(pool->madeCount(), 2u) << "an idle copy is reused";
    EXPECT_EQ(shown(), (std::vector<std::string>{"سوم"}));
}

}  // namespace
