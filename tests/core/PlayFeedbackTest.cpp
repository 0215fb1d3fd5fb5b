/*
 * Plays a booted level frame by frame and measures the feedback to two kinds of tap: the one that
 * loses the level and one on a covered tile. The rules change state at the tap, while shake, sound
 * and window follow over the next frames, so the tests record peaks and times as they step. Sounds
 * are compared with a count taken beforehand, since Played gives a running total.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/GamePlayManager.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "core/UILossWindow.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/core/LevelViewFixture.hpp"

namespace {

using State = BlockCell::State;

// What the game answers to a player's taps: a loss that lands with a beat.
class PlayFeedbackTest : public testsupport::LevelViewTest {
protected:
    // A missing node counts as not shown, so a wrong path makes the test fail at its wait for the
    // window.
    bool LossShown() {
        auto* node = engine::ui::FindPath(root->world(), "GameUI/Windows/LossWindow");
        return node && node->activeInHierarchy();
    }
    // Taps seven tiles with no three alike: the deck fills and the level is lost.
    void TapUntilLost() {
        auto* play = GamePlayManager::Instance();
        while (play->GameState() == StateOfGame::Game) {
            // Counted afresh on each round because the previous tap changed the deck.
            std::map<int, int> inDeck;
            for (auto& t : play->GetBlocks(State::InDeck)) ++inDeck[t->Id()];
            std::shared_ptr<BlockCell> pick;
            for (auto& t : play->GetBlocks(State::InPuzzle)) {
                // A picture with two tiles in the deck is passed over, since a third would match
                // and free slots. Without a break, the last suitable tile wins.
                if (t->IsTouchAbleInPuzzle() && inDeck[t->Id()] < 2) pick = t;
            }
            // A failed assertion leaves only this helper, so the caller still has to check that
            // the level was lost.
            ASSERT_TRUE(pick) << "no tile left that avoids a match";
            ASSERT_TRUE(Tap(pick));
        }
    }
};

TEST_F(PlayFeedbackTest, ALossShowsTheShakenFullDeckWithItsSoundBeforeTheWindow) {
    Boot();
    Play(Grid(0, 3, 4), 4);
    const int lossSounds = Played("sounds/Loss");
    TapUntilLost();
    ASSERT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Loss);

    auto* row = UIDeck::Instance()->gameObject().GetComponent<engine::ui::RectTransform>();
    double shownAt = -1, soundAt = -1;
    float turned = 0;
    // Time is counted as 1/60 second per step, and -1 means not seen yet. Sound and window
    // appearing in the same step would get equal times and fail the strict comparison below.
    for (double t = 0; t < 1.5 && shownAt < 0; t += 1.0 / 60) {
        Step();
        // The row swings both ways and ends at zero, so the largest absolute angle is kept.
        turned = std::max(turned, std::abs(row->rotation));
        if (soundAt < 0 && Played("sounds/Loss") > lossSounds) soundAt = t;
        if (LossShown()) shownAt = t;
    }
    ASSERT_GE(shownAt, 0) << "the loss window opens";
    EXPECT_GE(shownAt, 0.55) << "the full deck is seen first";
    EXPECT_LE(shownAt, 0.85);
    ASSERT_GE(soundAt, 0);
    EXPECT_LT(soundAt, shownAt) << "the loss sound comes with the shake, before the window";
    EXPECT_EQ(Played("sounds/Loss"), lossSounds + 1);
    EXPECT_GT(turned, 1.0f) << "the deck row shakes";
    const auto shown = Row();
    // Row gives -1 for an empty slot, so this counts the slots that show a tile.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](int id) { return id >= 0; }), 7) << "the whole deck shows";
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(row->rotation, 0.0f) << "and comes to rest";

    // The second chance still takes the three newest tiles back.
    engine::ui::FindPath(root->world(), "GameUI/Windows/LossWindow")->GetComponent<UILossWindow>()->LastChance();
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);
    // Seven tiles less the three taken back leaves four.
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(State::InDeck).size(), 4u);
}

TEST_F(PlayFeedbackTest, ACoveredTileAnswersATapWithAShakeAndASoftSound) {
    Boot();
    std::shared_ptr<BlockCell> covered = PlayACoveredLayout();
    ASSERT_NE(covered, nullptr);
    auto* icon = View(*covered)->Icon->gameObject().GetComponent<engine::ui::RectTransform>();
    const int soft = Played("sounds/CoveredTile");
    // Tap reports that the press got through to the tile, not that the tile moved.
    ASSERT_TRUE(Tap(covered));
    float turned = 0;
    // These 30 steps have to outlast the whole shake, because the rotation must be back at zero
    // afterwards.
    for (int i = 0; i < 30; ++i) {
        Step();
        turned = std::max(turned, std::abs(icon->rotation));
    }
    EXPECT_EQ(covered->CurrentState(), State::InPuzzle) << "it stays on the board";
    EXPECT_EQ(Played("sounds/CoveredTile"), soft + 1);
    EXPECT_GT(turned, 1.0f) << "it shakes";
    EXPECT_FLOAT_EQ(icon->rotation, 0.0f) << "and comes to rest";
}

}  // namespace
