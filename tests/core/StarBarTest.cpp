#include <gtest/gtest.h>

#include <string>

#include "core/GamePlayManager.hpp"
#include "core/TutorialManager.hpp"
#include "engine/Time.hpp"
#include "engine/ui/EventSystem.hpp"
#include "tests/support/BootedGame.hpp"

using engine::ui::EventSystem;

namespace {

// The star bar is the player's time: it drains only while they can play, not
// while a lesson, a window or a dialog lies over the board.
class StarBarTest : public testsupport::RootTest {
protected:
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) Frame();
    }
    GamePlayManager& Play() { return *GamePlayManager::Instance(); }
};

TEST_F(StarBarTest, TheHowToPlayLessonAndTheExtraSlotWindowStopTheBar) {
    // A first launch goes straight into level 1 and its how-to-play lesson.
    StartRoot();
    ASSERT_TRUE(RunStartup(900));
    for (int i = 0; i < 60 * 6 && !TutorialManager::Instance()->InProgressTutorial(); ++i) Frame();
    ASSERT_NE(TutorialManager::Instance()->InProgressTutorial(), nullptr);
    ASSERT_EQ(Play().GameState(), StateOfGame::Game);
    const float atLesson = Play().RemainingBar;
    // Read for half a minute: no star is lost for it.
    Seconds(30.0);
    EXPECT_FLOAT_EQ(Play().RemainingBar, atLesson);
    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Tutorials/GamePlayTutorial/Frame"));
    ASSERT_EQ(TutorialManager::Instance()->InProgressTutorial(), nullptr);

    Seconds(10.0);
    const float played = Play().RemainingBar;
    EXPECT_NEAR(atLesson - played, 0.10f, 0.01f) << "ten seconds of play drain a tenth";

    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Panels/Game/Deck/Slot7"));
    Seconds(0.5);
    ASSERT_TRUE(GUIManager::Instance()->Window("BuyGrid")->IsOpen());
    Seconds(10.0);
    EXPECT_FLOAT_EQ(Play().RemainingBar, played);
    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Windows/BuyGrid/Frame/Close"));
    Seconds(5.0);
    EXPECT_NEAR(played - Play().RemainingBar, 0.05f, 0.01f);
}

}  // namespace
