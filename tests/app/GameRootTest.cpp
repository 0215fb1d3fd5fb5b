/*
 * Plays real levels through the booted game with a simple tile-picking player, then boots again
 * and compares the progress. Boot, Frame and PlayToTheEnd share the root member: Boot replaces it,
 * and the other two need it booted. Each frame moves the clock by hand and then steps the world,
 * so a level runs without real waiting.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/GameRoot.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkManager.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

using State = BlockCell::State;

class GameRootTest : public testsupport::WorldTest {
protected:
    std::unique_ptr<GameRoot> root;

    void Boot() {
        // The old world is destroyed before the globals are reset and the new root is built, so
        // the two games do not overlap. Saved data has to outlast this, as the second Boot in the
        // test reads it.
        root.reset();
        testsupport::ResetGlobals();
        root = std::make_unique<GameRoot>(clock, wallClock);
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
        Frame();
    }
    void Frame() {
        clock.Advance(1.0 / 30.0);
        root->world().Step();
    }
    void TearDown() override {
        root.reset();
        WorldTest::TearDown();
    }

    // Taps the touchable tile whose picture the deck holds most of.
    void PlayToTheEnd(GamePlayManager& play) {
        // The cap turns a board that never ends into a failed state check in the caller instead of
        // a hang.
        for (int taps = 0; play.GameState() == StateOfGame::Game && taps < 500; ++taps) {
            std::map<int, int> inDeck;
            for (auto& t : play.GetBlocks(State::InDeck)) ++inDeck[t->Id()];
            std::shared_ptr<BlockCell> best;
            for (auto& t : play.GetBlocks(State::InPuzzle)) {
                // operator[] counts an absent picture as 0, and the strict > keeps the first tile
                // on a tie. With two 4s and one 7 in the deck, a 4 is chosen over a 7, and a 7
                // over a picture not held.
                if (t->IsTouchAbleInPuzzle() && (!best || inDeck[t->Id()] > inDeck[best->Id()])) best = t;
            }
            ASSERT_TRUE(best) << "no touchable tile on a board in play";
            play.ChangeBlockState(best, State::InDeck);
            Frame();
        }
    }
};

// The whole start-up scene with the shipped levels: the unlocked level is
// current at the first frame, a win is kept across a restart.
TEST_F(GameRootTest, PlaysTheFirstLevelsAndKeepsProgressAcrossARestart) {
    Boot();
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_NE(GameManager::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel()->LevelNumber, 1);
    EXPECT_EQ(PerkManager::Instance()->Perks().size(), 3u);

    // This reference dies with the world, so nothing after the second Boot may use it.
    auto& play = *GamePlayManager::Instance();
    for (int level = 1; level <= 2; ++level) {
        play.StartTheGame();
        // StartTheGame is given no level, so the second pass reaches level 2 only if the win moved
        // the current level on.
        EXPECT_EQ(play.CurrentLevel->LevelNumber, level);
        PlayToTheEnd(play);
        ASSERT_EQ(play.GameState(), StateOfGame::Complete) << "level " << level;
    }
    EXPECT_EQ(Player::Instance()->UnlockedLevel(), 3);
    int stars = LevelManager::Instance()->CrossLevels[0]->StarNumber();
    EXPECT_EQ(stars, 3);  // a few frames of play leave the bar nearly full
    PerkManager::Instance()->ChargeAPerk(PerksType::Undo, 2);
    DataStore::Instance()->SaveDatas();

    Boot();
    EXPECT_EQ(Player::Instance()->UnlockedLevel(), 3);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel()->LevelNumber, 3);
    EXPECT_EQ(LevelManager::Instance()->CrossLevels[0]->StarNumber(), stars);
    EXPECT_EQ(PerkManager::Instance()->GetPerkWithType(PerksType::Undo)->ChargeCount(), 2);
}

}  // namespace
