/*
 * Checks which backdrop and which menu sky are active, by the local hour and by the open panel.
 * The screen tests build the real screens at a chosen hour, run frames and then read the active
 * flags of nodes under GameUI/Background, while the first one asks the menu's hour rule directly.
 * Two clocks are in play: wallClock gives the hour of day and clock the time by which the world
 * schedules frames, so a test that waits for a turn has to move both by the same amount.
 */
#include <gtest/gtest.h>

#include "app/GameScreens.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/BackGround.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"

using engine::GameObject;
using engine::ui::FindPath;

namespace {

class BackGroundTest : public testsupport::WorldTest {
protected:
    // The play scene's own backdrops; the clock set before the menu first shows.
    void BuildAt(int hour, int minute) {
        // BuildAt(17, 59) gives midnight + 61200 + 3540, which is 64740 seconds into the day.
        wallClock.Set(DayStart() + hour * 3600 + minute * 60);
        BuildGameScreens(world());
        Step();
    }
    // Dropping the remainder of 86400 leaves the midnight that begins the test day, so an hour can
    // be added as plain seconds.
    static std::int64_t DayStart() { return testsupport::kTestEpoch - testsupport::kTestEpoch % 86400; }
    GameObject& Node(const std::string& path) {
        GameObject* node = FindPath(world(), "GameUI/Background/" + path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
};

TEST_F(BackGroundTest, MenuLooksByTheLocalHour) {
    struct Case {
        int hour, minute;
        bool night;
    };
    // Each turn is tried on both sides: 18:00 already counts as night and 6:00 already as day.
    // 23:59 and 0:00 show that the night runs on over midnight.
    for (const Case& c : {Case{17, 59, false}, Case{18, 0, true}, Case{23, 59, true}, Case{0, 0, true},
                          Case{5, 59, true}, Case{6, 0, false}, Case{12, 0, false}}) {
        EXPECT_EQ(MenuBackGround::IsNightAt(DayStart() + c.hour * 3600 + c.minute * 60), c.night)
            << c.hour << ":" << c.minute;
    }
    // Before 1970 the hours still count from midnight.
    EXPECT_TRUE(MenuBackGround::IsNightAt(-3600));
    // -43200 is noon, as -3600 above is 23:00. The % operator keeps the sign, so a bare remainder
    // would make this hour -12, which a "before 6" test would take for night.
    EXPECT_FALSE(MenuBackGround::IsNightAt(-12 * 3600));
}

TEST_F(BackGroundTest, SeventeenFiftyNineIsDayAndEighteenIsNightOnScreen) {
    for (auto [hour, minute, night] : {std::tuple{17, 59, false}, std::tuple{18, 0, true}}) {
        testsupport::ResetGlobals();
        // A new world for each time, so the menu is first shown at that hour and not carried over
        // from 17:59.
        RebuildWorld();
        BuildAt(hour, minute);
        auto& menu = *Node("MenuBackground").GetComponent<MenuBackGround>();
        ASSERT_TRUE(menu.gameObject().activeSelf());
        EXPECT_EQ(menu.isNight(), night);
        EXPECT_EQ(Node("MenuBackground/DaySky").activeSelf(), !night);
        EXPECT_EQ(Node("MenuBackground/NightSky").activeSelf(), night);
        // Clouds stay day and night, dimmed after dark.
        auto* cloud = Node("MenuBackground/Cloud").GetComponent<engine::ui::Image>();
        EXPECT_TRUE(cloud->gameObject().activeSelf());
        // By day the colour must equal the default one. After dark it only has to differ, so the
        // exact dimming may change without breaking this.
        EXPECT_EQ(cloud->color == engine::Color{}, !night);
    }
}

TEST_F(BackGroundTest, ForcedTimeOfDayWinsOverTheClockAndTheBackdropFollowsThePanel) {
    BuildAt(12, 0);
    auto& menu = *Node("MenuBackground").GetComponent<MenuBackGround>();
    // Forced at noon, when the clock alone would give day, so the night sky can only come from
    // this call.
    menu.SetTime(true);
    EXPECT_TRUE(Node("MenuBackground/NightSky").activeSelf());
    auto* gui = GUIManager::Instance();
    struct Case {
        Panels panel;
        const char* shown;
    };
    // The panels are opened one after another in the same world. The menu comes last, because the
    // checks after the loop need it shown again.
    for (const Case& c : {Case{Panels::Game, "OthersBG"}, Case{Panels::DailyWheel, "DailyFortunBG"},
                          Case{Panels::DailyReward, "DailyFortunBG"}, Case{Panels::Achivments, "AchivmentsBG"},
                          Case{Panels::DailyQuests, "AchivmentsBG"}, Case{Panels::DailyChalenges, "AchivmentsBG"},
                          Case{Panels::StageMenu, "MenuBackground"}, Case{Panels::Menu, "MenuBackground"}}) {
        gui->OpenPanel(c.panel, true);
        StepFrames(2);
        // All four are looked at for each panel, so a backdrop left on from the panel before fails
        // just as a missing one does.
        for (const char* bg : {"MenuBackground", "DailyFortunBG", "AchivmentsBG", "OthersBG"}) {
            EXPECT_EQ(Node(bg).activeSelf(), std::string(bg) == c.shown) << PanelName(c.panel) << " " << bg;
        }
    }
    // Shown again, the menu keeps the forced night.
    EXPECT_TRUE(menu.isNight());
    EXPECT_TRUE(Node("MenuBackground/NightSky").activeSelf());
    EXPECT_FALSE(Node("MenuBackground/DaySky").activeSelf());
}

}  // namespace

namespace {

// Shown across 18:00 and 06:00, the menu turns at the minute itself: the world
// asks for that frame, so a resting game sleeps until then and not past it.
TEST_F(BackGroundTest, TheShownMenuTurnsToNightAndBackAtTheHourItWaitedFor) {
    BuildAt(17, 59);
    auto& menu = *Node("MenuBackground").GetComponent<MenuBackGround>();
    ASSERT_FALSE(menu.isNight());
    for (auto [wait, night] : {std::pair{60.0, true}, std::pair{12.0 * 3600.0, false}}) {
        // Whatever else wants frames settles first; then only the turn is due.
        for (int i = 0; i < 600 && world().SecondsUntilNextFrame() < 1.0; ++i) Step();
        // Taken from the clock after the settling frames, so wait is only an upper bound: 60 s
        // from 17:59, then 43200 s from 18:00.
        const std::int64_t turn = MenuBackGround::NextTurnAfter(wallClock.LocalEpochSeconds());
        const double due = static_cast<double>(turn - wallClock.LocalEpochSeconds());
        EXPECT_LE(due, wait);
        EXPECT_NEAR(world().SecondsUntilNextFrame(), due, 1e-6);
        // Both clocks stop one second short of the turn, and the frame is run with a step of 0.0
        // so that the test alone decides the time.
        clock.Advance(due - 1.0);
        wallClock.Advance(static_cast<std::int64_t>(due) - 1);
        Step(0.0);
        EXPECT_NE(menu.isNight(), night) << "a second early";
        clock.Advance(1.0);
        wallClock.Advance(1);
        Step(0.0);
        EXPECT_EQ(menu.isNight(), night);
        EXPECT_EQ(Node("MenuBackground/NightSky").activeSelf(), night);
    }
}

}  // namespace
