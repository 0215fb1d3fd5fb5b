#include <gtest/gtest.h>

#include <cmath>

#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/DataStore.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/UITimeBar.hpp"

namespace {

// The real game at rest, on the fake clock: what it asks of the loop that
// sleeps between frames, and that sleeping through the wait keeps time exact.
class RestingGameTest : public testsupport::BootedGameTest {
protected:
    // Frames until nothing wants the next one at once (animations done); false if that never comes.
    bool Settle(double seconds = 10.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (game().SecondsUntilNextFrame() > 0.0) return true;
            Frame();
        }
        return false;
    }
    // Sleeps as the window's loop does: the clock jumps to the due time, one frame runs.
    double SleepUntilDue() {
        const double wait = game().SecondsUntilNextFrame();
        EXPECT_TRUE(std::isfinite(wait));
        const double before = engine::Time::Current().time();
        clock.Advance(wait);
        game().Step();
        EXPECT_NEAR(game().time().time() - before, wait, 1e-6) << "a sleep counts in full";
        return wait;
    }
};

TEST_F(RestingGameTest, TheMenuAtRestSleepsUntilItsNextSave) {
    Boot(23);
    ASSERT_TRUE(Settle()) << "the menu keeps asking for frames";
    const double wait = game().SecondsUntilNextFrame();
    EXPECT_GT(wait, 1.0);
    EXPECT_LE(wait, DataStore::Instance()->SaveAfterTime + 0.01);
    SleepUntilDue();
    // After the save it waits for the next one, a whole interval away.
    EXPECT_NEAR(game().SecondsUntilNextFrame(), DataStore::Instance()->SaveAfterTime, 0.05);
}

TEST_F(RestingGameTest, InALevelTheStarBarWakesTheLoopOncePerDrawnStepAndRedrawsOnlyThen) {
    // A player past the lessons: no lesson covers the board, so the bar drains.
    for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
        prefs().SetInt(lesson, 1);
    }
    Boot(23);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(game(), "GameUI/Panels/Menu/Level"));
    Seconds(1.0);
    ASSERT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);
    ASSERT_TRUE(Settle()) << "the level keeps asking for frames";
    auto* bar = Node("GameUI/Panels/Game/TimeBar")->GetComponent<engine::ui::Slider>();
    ASSERT_NE(bar, nullptr);
    // The fill is 384 units wide: 768 steps, one each 1/768 of the bar, 0.13 s of drain.
    const int steps = UITimeBar::Steps(384.0f, 0.0f);
    ASSERT_EQ(steps, 768);
    const double stepSeconds = 1.0 / steps / GameRules::kBarDrainPerSecond;
    auto stepOf = [steps](float value) { return static_cast<long>(std::floor(value * static_cast<float>(steps))); };
    const float first = bar->value;
    int redraws = 0;
    const double start = game().time().time();
    while (game().time().time() - start < 3.0) {
        const float shown = bar->value;
        const double wait = game().SecondsUntilNextFrame();
        // Never asleep past the bar's next step (other things may wake it sooner).
        EXPECT_LE(wait, stepSeconds + 1e-3);
        if (wait > 0.0) {
            SleepUntilDue();
        } else {
            Frame();
        }
        const float remaining = GamePlayManager::Instance()->RemainingBar;
        if (stepOf(remaining) == stepOf(shown)) {
            EXPECT_EQ(bar->value, shown) << "redrawn within a step";
        } else {
            EXPECT_EQ(bar->value, remaining) << "a step crossed and not drawn";
            ++redraws;
        }
    }
    // About 23 steps in 3 s, each drawn once.
    EXPECT_EQ(redraws, stepOf(first) - stepOf(bar->value));
    EXPECT_GE(redraws, 20);
}

TEST_F(RestingGameTest, TheCustomiseWindowSleepsOnceItsCardsAreIn) {
    Boot(23);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(game(), "GameUI/Panels/Menu/Customize"));
    for (const char* tab : {"", "GameUI/Windows/CustomiseWindow/Frame/Tabs/Faces"}) {
        if (*tab) {
            ASSERT_TRUE(engine::ui::EventSystem::TapPath(game(), tab));
        }
        ASSERT_TRUE(Settle()) << "the cards keep asking for frames after " << (*tab ? tab : "opening");
        EXPECT_GT(game().SecondsUntilNextFrame(), 1.0);
    }
}

// The frame that ends a sleep carries the whole sleep in its delta; what a tap in
// that sleep starts must still play from its beginning, not jump to its end.
TEST_F(RestingGameTest, AWindowOpenedByATapAfterASleepStillPopsAndItsCardsStillComeIn) {
    Boot(23);
    ASSERT_TRUE(Settle());
    ASSERT_GT(game().SecondsUntilNextFrame(), 1.5);
    clock.Advance(1.5);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(game(), "GameUI/Panels/Menu/Customize"));
    game().Step();
    const auto* frame = Node("GameUI/Windows/CustomiseWindow/Frame")->GetComponent<engine::ui::RectTransform>();
    EXPECT_LT(frame->localScale.x, 0.9f) << "the frame pops in from 0.75";
    const auto* lastCard = Node("GameUI/Windows/CustomiseWindow/Frame/Grid/Card6")->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(lastCard, nullptr);
    EXPECT_EQ(lastCard->alpha, 0.0f) << "the last card waits for the six before it";
    Seconds(1.0);
    EXPECT_EQ(frame->localScale.x, 1.0f);
    EXPECT_EQ(lastCard->alpha, 1.0f);
}

}  // namespace
