/*
 * Runs the booted game at chosen unlocked levels and checks the main menu: feature locks, the
 * level button, badges, the logo and the button grid. Tests call Boot with a level, tap buttons by
 * their path in the scene and let simulated seconds pass before reading panels, notices or badges.
 * Several badges are worked out when the menu opens, so tests that change quests or achievements
 * leave the menu and return before looking. The ad simulation and the wall clock are controlled by
 * the tests, which makes the arrival of videos and the change of day repeatable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/QuestManager.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/Strings.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIMenuPanel.hpp"

using engine::ui::EventSystem;

namespace {

// Ends in a slash so that a button's path can be appended directly. One side of the addition must
// be a std::string, since two character pointers cannot be added.
constexpr const char* kMenu = "GameUI/Panels/Menu/";

class MenuPanelTest : public testsupport::BootedGameTest {
protected:
    // The panel's enum value is its index in AllPanels. The lookup needs a booted game and is
    // repeated on each call, so it also suits tests that boot more than once.
    UIMenuPanel& Menu() {
        return *dynamic_cast<UIMenuPanel*>(GUIManager::Instance()->AllPanels[static_cast<std::size_t>(Panels::Menu)]);
    }
    bool Tap(const std::string& button) { return EventSystem::TapPath(game(), kMenu + button); }
    // Away to the map and back: the menu opens again and looks at what waits.
    void ReopenMenu() {
        // A failed ASSERT leaves just this helper and not the test that called it, so the caller's
        // later checks still run after such a failure.
        ASSERT_TRUE(Tap("Levels"));
        Seconds(1.0);
        GUIManager::Instance()->OpenPanel(Panels::Menu, false);
        Seconds(1.0);
    }
};

// One feature of the menu and the level that opens it. Customize, for example, is closed at 15,
// and its notice names 16; once open it shows a window over the menu, so the current panel stays
// Menu and the window's own active state is what tells.
struct Gate {
    const char* button;
    int lastLocked;  // the highest unlocked level at which the feature is still closed
    int namedLevel;  // the level its notice names
    Panels opens;    // Menu: the feature opens a window instead
    const char* window;
};

const Gate kGates[] = {
    {"Features/Quests", 9, 10, Panels::DailyQuests, nullptr},
    {"Customize", 15, 16, Panels::Menu, "GameUI/Windows/CustomiseWindow"},
    {"Features/DailyWheel", 20, 21, Panels::DailyWheel, nullptr},
    {"Features/Achivments", 39, 40, Panels::Achivments, nullptr},
    {"Features/DailyChalenge", 49, 50, Panels::DailyChalenges, nullptr},
};

TEST_F(MenuPanelTest, EachFeatureStaysBehindItsLockUntilItsLevelAndThenOpens) {
    for (const Gate& gate : kGates) {
        // Both sides of the boundary are tried, each after a fresh Boot. For the daily wheel that
        // is level 20, where the tap gives a notice, and level 21, where it opens the panel.
        for (int level : {gate.lastLocked, gate.lastLocked + 1}) {
            SCOPED_TRACE(std::string(gate.button) + " at level " + std::to_string(level));
            Boot(level);
            const bool locked = level == gate.lastLocked;
            auto* button = Node(kMenu + std::string(gate.button))->GetComponent<UIButton>();
            ASSERT_NE(button, nullptr);
            ASSERT_NE(button->LockOverlayLayout, nullptr);
            EXPECT_EQ(button->LockOverlayLayout->activeSelf(), locked) << "lock layer";
            ASSERT_TRUE(Tap(gate.button));
            Seconds(0.3);
            if (locked) {
                // Comparing the whole list demands exactly one notice, so a tap that reports the
                // lock twice fails as well.
                EXPECT_EQ(Notices(), std::vector<std::string>{
                                     Strings::Format("menu.feature_locked", {std::to_string(gate.namedLevel)})});
                EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
                if (gate.window) {
                    EXPECT_FALSE(Node(gate.window)->activeSelf());
                }
            } else {
                EXPECT_TRUE(Notices().empty());
                EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), gate.opens);
                if (gate.window) {
                    EXPECT_TRUE(Node(gate.window)->activeSelf());
                }
            }
        }
    }
}

TEST_F(MenuPanelTest, LevelButtonNamesTheNextLevelAndStartsIt) {
    Boot(23);
    EXPECT_EQ(Menu().LevelText->text, Strings::Format("menu.level", {"23"}));
    // A level won while the menu is away still reaches the label.
    Player::Instance()->ChangeUnlockLevel(24);
    // No time is stepped after the unlock, so the label has to change within the call itself and
    // cannot wait for the next frame or for the menu to open.
    EXPECT_EQ(Menu().LevelText->text, Strings::Format("menu.level", {"24"}));
    ASSERT_TRUE(Tap("Level"));
    Seconds(0.5);
    ASSERT_NE(GameManager::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel()->LevelNumber, 24);
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Game);
}

TEST_F(MenuPanelTest, TheLevelButtonMarksEveryTenthLevelHard) {
    Boot(19);
    auto* hard = engine::ui::FindPath(game(), kMenu + std::string("Level/Hard"));
    ASSERT_NE(hard, nullptr);
    // This also takes the parents into account, so it tells whether the mark can really be seen.
    // Level 19 must not have it and level 20 must, again without a frame in between.
    EXPECT_FALSE(hard->activeInHierarchy());
    Player::Instance()->ChangeUnlockLevel(20);
    EXPECT_TRUE(hard->activeInHierarchy());
    EXPECT_EQ(hard->FindChild("Label")->GetComponent<engine::ui::Text>()->text, Strings::Get("level.hard"));
    // And so does the level's start.
    ASSERT_TRUE(Tap("Level"));
    Seconds(1.0);
    auto* atStart = engine::ui::FindPath(game(), "GameUI/Panels/Game/LevelName/Hard");
    ASSERT_NE(atStart, nullptr);
    EXPECT_TRUE(atStart->activeInHierarchy());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel()->LevelNumber, 20);
}

TEST_F(MenuPanelTest, AfterTheLastLevelTheLevelButtonLeadsToTheMap) {
    // The unlocked level is the next one to play. At 2120 there is still a level to start, and
    // just the value 2121 means that none is left.
    Boot(GameRules::kMaxLevel);
    EXPECT_EQ(Menu().LevelText->text, Strings::Format("menu.level", {"2120"})) << "the last level is still to play";
    // Winning the last level unlocks one past it.
    Player::Instance()->ChangeUnlockLevel(GameRules::kMaxLevel + 1);
    EXPECT_EQ(Menu().LevelText->text, Strings::Get("button.see_levels"));
    ASSERT_TRUE(Tap("Level"));
    Seconds(0.5);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::StageMenu);
    EXPECT_NE(GamePlayManager::Instance()->GameState(), StateOfGame::Game) << "no level was dealt";
}

TEST_F(MenuPanelTest, BadgesStayOffWithNothingWaitingAndOpeningAFeatureClearsItsOwn) {
    adSim = "fill=0";  // no network has a video for stars
    // At level 21 quests and the wheel are open while achievements wait for 40, so one boot offers
    // both a locked and an open feature to tap.
    Boot(21);
    UIMenuPanel& menu = Menu();
    // (The wheel's three videos of the day wait from the start: that badge has its own test.)
    ASSERT_NE(menu.DailyAvailableVideoAlert, nullptr);
    for (auto* badge : {menu.DailyWheelAvailableAlert, menu.AchivmentsAlert, menu.DailyQuestAvailable,
                        menu.DailyQuestVideoAvailable}) {
        ASSERT_NE(badge, nullptr);
        EXPECT_FALSE(badge->activeSelf()) << badge->name();
    }
    // As a manager would have raised them:
    for (auto* badge : {menu.DailyWheelAvailableAlert, menu.AchivmentsAlert, menu.DailyQuestAvailable,
                        menu.DailyQuestVideoAvailable}) {
        badge->SetActive(true);
    }
    ASSERT_TRUE(Tap("Features/Achivments"));  // locked at 21: its badge stays
    EXPECT_TRUE(menu.AchivmentsAlert->activeSelf());
    // One tap must clear both quest badges. They are read without stepping time, so the clearing
    // has to happen as the panel is opened.
    ASSERT_TRUE(Tap("Features/Quests"));
    EXPECT_FALSE(menu.DailyQuestAvailable->activeSelf());
    EXPECT_FALSE(menu.DailyQuestVideoAvailable->activeSelf());
    EXPECT_TRUE(menu.DailyWheelAvailableAlert->activeSelf()) << "only the opened feature's badges go";
}

TEST_F(MenuPanelTest, AClaimableQuestOrAchievementLightsItsBadgeWhenTheMenuOpens) {
    // Level 45 is past the locks of quests and achievements, so both badges are free to light.
    Boot(45);
    UIMenuPanel& menu = Menu();
    // Reaching level 45 passed the first goal of the level achievement.
    EXPECT_TRUE(menu.AchivmentsAlert->activeSelf());
    EXPECT_FALSE(menu.DailyQuestAvailable->activeSelf());
    // As if every goal reached were claimed already.
    for (Achivment& a : AchivmentManager::Instance()->Achivments) a.Change(0);
    ReopenMenu();
    EXPECT_FALSE(menu.AchivmentsAlert->activeSelf());

    Quest* quest = QuestManager::Instance()->CurrentSequence()->Quests.at(0);
    // Progress equal to the goal is enough to make the quest claimable. The quest is addressed by
    // its type, not by its place in the list.
    QuestManager::Instance()->SetQuestDatail(quest->TypeOfQuest, quest->Goal);
    Achivment& achivment = AchivmentManager::Instance()->Achivments.at(1);
    // The achievements were all reset above, so the badge checked after reopening can be traced to
    // this one reaching its current goal.
    achivment.Change(achivment.CurrentPhase().Goal);
    ReopenMenu();
    EXPECT_TRUE(menu.DailyQuestAvailable->activeSelf());
    EXPECT_TRUE(menu.AchivmentsAlert->activeSelf());
    EXPECT_FALSE(menu.DailyQuestVideoAvailable->activeSelf()) << "a waiting quest comes before the video";
}

TEST_F(MenuPanelTest, TheQuestVideoBadgeLightsWhenAVideoForStarsComesAndNothingElseComesFirst) {
    adSim = "delay=5";  // the video the menu asked for arrives while it is open
    Boot(12);
    UIMenuPanel& menu = Menu();
    // Off while the request is still under way; this makes the later check prove that the video's
    // arrival lit the badge.
    ASSERT_FALSE(menu.DailyQuestVideoAvailable->activeSelf());
    Seconds(5.0);
    ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
    EXPECT_TRUE(menu.DailyQuestVideoAvailable->activeSelf()) << "lit as the video came, the menu still open";

    QuestSequence& day = *QuestManager::Instance()->CurrentSequence();
    Quest& quest = *day.Quests.at(0);
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    // Each case puts one obstacle in the way and then removes it. The quest is not set back but
    // claimed, which also ends the waiting, while the stars and the clock are returned by the same
    // amount they were moved; 86400 s is one day.
    const Case cases[] = {
        {"a done quest waits to be claimed", [&] { QuestManager::Instance()->SetQuestDatail(quest.TypeOfQuest, quest.Goal); },
         [&] { quest.SetClaim(true); }},
        {"the star bar is full", [&] { day.AddStar(day.MaxStars()); }, [&] { day.AddStar(-day.MaxStars()); }},
        {"the day's quests are over", [&] { wallClock.Advance(std::int64_t{86400}); },
         [&] { wallClock.Advance(std::int64_t{-86400}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ReopenMenu();
        EXPECT_FALSE(menu.DailyQuestVideoAvailable->activeSelf());
        c.undo();
        ReopenMenu();
        EXPECT_TRUE(menu.DailyQuestVideoAvailable->activeSelf()) << "the same video, ready all along";
    }
}

// The badge is the menu's own invitation: it must not wait for a visit to the quest panel.
TEST_F(MenuPanelTest, TheMenuAsksForTheQuestVideoItself) {
    struct Case {
        int level;
        bool lit;
    };
    for (const Case c : {Case{9, false}, Case{12, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Saved progress is wiped before each boot, so that nothing stored during the level 9 run
        // reaches the level 12 run.
        prefs().DeleteAll();
        Boot(c.level);
        Seconds(2.0);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
        // Level 9 is the last with quests closed, so no video may be ready there. Checking the ad
        // itself beside the badge tells a request that was never made from a badge that failed to
        // light.
        EXPECT_EQ(AdManager::AdVideoAvailable(AdZoneType::QuestStar), c.lit) << "asked for only once quests are open";
        EXPECT_EQ(Menu().DailyQuestVideoAvailable->activeSelf(), c.lit);
    }
}

TEST_F(MenuPanelTest, TheLogoComesFromTheStartupScreenAndFadesWithTheMenu) {
    Boot(23);
    UIMenuPanel& menu = Menu();
    ASSERT_NE(menu.Logo(), nullptr);
    // The same object must have moved from the startup screen to the menu: the pointers are equal
    // and its parent is now the menu. A copy would fail here.
    EXPECT_EQ(menu.Logo(), UIManager::Instance()->Logo);
    EXPECT_EQ(menu.Logo()->parent(), &menu.gameObject());
    auto* group = menu.Logo()->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // The logo must let taps through, or it could swallow those meant for buttons it overlaps.
    EXPECT_FALSE(group->blocksRaycasts);
    ASSERT_TRUE(Tap("Levels"));
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(menu.IsActive());
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::StageMenu);
}

TEST_F(MenuPanelTest, ButtonGridSitsJustAboveTheBottomWithoutABanner) {
    Boot(23);
    ASSERT_NE(Menu().Gridlayout(), nullptr);
    auto* rt = Menu().Gridlayout()->gameObject().GetComponent<engine::ui::RectTransform>();
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -UIMenuPanel::kGridY);
    // Every button of the grid is on screen and takes its tap.
    for (const char* b : {"Features/Quests", "Features/DailyWheel", "Features/Achivments", "Features/DailyChalenge"}) {
        engine::GameObject* node = Node(kMenu + std::string(b));
        const auto box = node->GetComponent<engine::ui::RectTransform>()->WorldRect();
        EXPECT_GE(box.y, 0.0f) << b;
        // With y growing downwards, this is the button's lower edge, which must stay kGridY above
        // the bottom of the reference screen. The half unit allows for rounding in the layout.
        EXPECT_LE(box.y + box.height, engine::ui::kReferenceHeight - UIMenuPanel::kGridY + 0.5f) << b;
        // Picking at the centre must return the button itself, which shows that no other object
        // lies over it and takes the tap.
        EXPECT_EQ(EventSystem::Pick(game(), box.Center()), node) << b;
    }
}

}  // namespace
