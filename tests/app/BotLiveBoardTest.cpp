#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/GameRoot.hpp"
#include "app/bot/LiveBoard.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "engine/Random.hpp"
#include "tests/support/RootFixture.hpp"
#include "tools/levels/Bot.hpp"

namespace {

using State = BlockCell::State;

// The bot's reading of the live buckets, against the game's own rules, over
// real levels of the catalogue played by the rules engine.
class BotLiveBoardTest : public testsupport::RootTest {
protected:
    void SetUp() override {
        StartRoot();
        for (int i = 0; i < 600 && (!GamePlayManager::Instance() || GamePlayManager::Instance()->GameState() != StateOfGame::Game); ++i) {
            Frame();
        }
        play = GamePlayManager::Instance();
        ASSERT_NE(play, nullptr);
    }
    void Deal(int level) {
        LevelManager::Instance()->LoadLevel(level);
        play->StartTheGame();
        ASSERT_EQ(play->GameState(), StateOfGame::Game);
    }
    // Every board tile's touchability, the deck's size and its counts per picture agree with the game.
    void ExpectAgrees(bot::LiveBoard& board) {
        ASSERT_TRUE(board.Read(*play));
        const levels::Position& p = board.position();
        const BlockList& live = play->GetBlocks(State::InPuzzle);
        ASSERT_EQ(board.boardCount(), static_cast<int>(live.size()));
        ASSERT_EQ(p.left(), static_cast<int>(live.size()));
        for (int i = 0; i < board.boardCount(); ++i) {
            ASSERT_EQ(board.Tile(i), live[static_cast<std::size_t>(i)]);
            EXPECT_EQ(p.touchable().Test(i), live[static_cast<std::size_t>(i)]->IsTouchAbleInPuzzle()) << "tile " << i;
        }
        EXPECT_TRUE(board.AgreesWithGame());
        std::map<int, int> deck;
        for (const auto& tile : play->GetBlocks(State::InDeck)) ++deck[tile->Id()];
        EXPECT_EQ(p.deckSize(), static_cast<int>(play->GetBlocks(State::InDeck).size()));
        for (auto [id, count] : deck) EXPECT_EQ(p.deckCount(id), count) << "picture " << id;
    }

    GamePlayManager* play = nullptr;
};

TEST_F(BotLiveBoardTest, ReadingFollowsTheGameThroughTapsUndoAndShuffle) {
    struct Case {
        int level;
        int taps;
    };
    // A small board, a middling one and a tall one of many sheets.
    for (const Case c : {Case{1, 6}, Case{40, 25}, Case{400, 60}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Deal(c.level);
        bot::LiveBoard board;
        levels::Bot brain;
        int builds = 0;
        for (int tap = 0; tap < c.taps && play->GameState() == StateOfGame::Game; ++tap) {
            ExpectAgrees(board);
            if (HasFatalFailure()) return;
            const int x = brain.Choose(board.position());
            ASSERT_GE(x, 0);
            auto tile = board.Tile(x);
            ASSERT_TRUE(tile && tile->IsTouchAbleInPuzzle()) << "the bot chose a covered tile";
            play->ChangeBlockState(tile, State::InDeck);
            if (tap % 5 == 4 && !play->GetBlocks(State::InDeck).empty()) {
                // Undo: the newest deck tile goes back and covers again what it covered.
                play->ChangeBlocksState({play->GetBlocks(State::InDeck).back()}, State::InPuzzle);
            }
            if (tap % 7 == 6) play->Shuffle();
            builds = board.graphBuilds();
        }
        EXPECT_EQ(builds, 1) << "one cover graph per deal, whatever happens to the buckets";
    }
}

TEST_F(BotLiveBoardTest, ANewDealIsReadAfreshEvenWhenTheBoardLooksTheSame) {
    Deal(1);
    bot::LiveBoard board;
    ExpectAgrees(board);
    EXPECT_EQ(board.graphBuilds(), 1);
    // The same level again: new tiles at the same cells.
    Deal(1);
    ExpectAgrees(board);
    EXPECT_EQ(board.graphBuilds(), 2);
    // Nothing on the board: nothing to read.
    for (const auto& tile : BlockList(play->GetBlocks(State::InPuzzle))) play->ChangeBlocksState({tile}, State::Solved);
    EXPECT_FALSE(board.Read(*play));
}

}  // namespace
