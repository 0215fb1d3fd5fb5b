/*
 * Plays small levels through taps, timed steps and direct state changes, then checks the game
 * state, deck, star bar, unlocked level and saved values. A layout lists tiles as sheet:row,column
 * with an optional =id, and Play starts a level from it. A tapped tile goes to the deck; three of
 * one id leave it as a match and raise the bar. Emptying the board completes the level, while
 * filling the deck without a triple loses it. Record gathers state changes and matches in one
 * list, so their relative order can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/CoreFixture.hpp"

using namespace testsupport;
using State = BlockCell::State;

namespace {

// Six ids in triples on one sheet: every tile touchable, ids by column.
constexpr const char* kSixTriples =
    "0:1,1=0 0:2,1=0 0:3,1=0 0:1,2=1 0:2,2=1 0:3,2=1 0:1,3=2 0:2,3=2 0:3,3=2 "
    "0:1,4=3 0:2,4=3 0:3,4=3 0:1,5=4 0:2,5=4 0:3,5=4 0:1,6=5 0:2,6=5 0:3,6=5";

class GamePlayTest : public CoreTest {
protected:
    std::vector<std::string> events;
    // Kept beside the events they fill, because the handlers write through this fixture.
    std::vector<engine::Subscription> tokens;

    // Entries read new state first, as in "Loss<-Game". A match is named by its first tile's id
    // alone. Call it before Play to include the starting changes, or after it to leave them out.
    void Record() {
        tokens.push_back(GamePlayManager::OnGameStateChanged.Subscribe([this](StateOfGame now, StateOfGame last) {
            events.push_back(std::string(StateOfGameName(now)) + "<-" + StateOfGameName(last));
        }));
        tokens.push_back(GamePlayManager::OnMatchMade.Subscribe(
            [this](const BlockList& tiles) { events.push_back("match " + std::to_string(tiles[0]->Id())); }));
    }
};

TEST_F(GamePlayTest, StartingALevelAnnouncesTheNestedChangeFirst) {
    Record();
    StateOfGame stateSeenAtInitialize = StateOfGame::NoState;
    auto token = GamePlayManager::OnGameStateChanged.Subscribe([&](StateOfGame now, StateOfGame) {
        // Reads the manager, not the argument: when the Initialize announcement arrives here, the
        // nested change has already moved the state to Game.
        if (now == StateOfGame::Initialize) stateSeenAtInitialize = play->GameState();
    });
    Play("0:1,1 0:1,2 0:1,3");
    EXPECT_EQ(events, (std::vector<std::string>{"Game<-Initialize", "Initialize<-NoState"}));
    EXPECT_EQ(stateSeenAtInitialize, StateOfGame::Game);

    events.clear();
    // Changing to the state already held is still announced, as "Game<-Game".
    play->ChangeGameState(StateOfGame::Game);
    play->StartTheGame();
    EXPECT_EQ(events, (std::vector<std::string>{"Game<-Game", "Game<-Initialize", "Initialize<-Game"}));
}

// A change made by a handler reaches every handler before the outer one goes on.
TEST_F(GamePlayTest, AHandlerChangingTheStateIsAnnouncedBeforeTheOuterChange) {
    Play("0:1,1 0:1,2 0:1,3");
    std::vector<std::string> first, second;
    auto a = GamePlayManager::OnGameStateChanged.Subscribe([&](StateOfGame now, StateOfGame last) {
        first.push_back(std::string(StateOfGameName(now)) + "<-" + StateOfGameName(last));
        // The nested call comes back to this handler with Game, so the condition also ends the
        // recursion.
        if (now == StateOfGame::Pause) play->ChangeGameState(StateOfGame::Game);
    });
    auto b = GamePlayManager::OnGameStateChanged.Subscribe([&](StateOfGame now, StateOfGame last) {
        second.push_back(std::string(StateOfGameName(now)) + "<-" + StateOfGameName(last));
    });
    play->ChangeGameState(StateOfGame::Pause);
    std::vector<std::string> expected{"Pause<-Game", "Game<-Pause"};
    EXPECT_EQ(first, expected);
    // The second handler subscribed later, so it hears the nested change before the outer one that
    // caused it. The last announcement it gets is therefore not the current state.
    EXPECT_EQ(second, (std::vector<std::string>{"Game<-Pause", "Pause<-Game"}));
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
}

TEST_F(GamePlayTest, ThirdTileIntoAFullDeckMatchesInsteadOfLosing) {
    Play(kSixTriples);
    Record();
    // Two tiles each of ids 0, 1 and 2: six in the deck and no triple yet.
    for (auto [r, c] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}) Tap(0, r, c);
    ASSERT_EQ(Ids(Deck()), (std::vector<int>{0, 0, 1, 1, 2, 2}));
    Tap(0, 3, 1);  // the seventh tile completes the 0 triple
    // The match is settled before the deck is judged full: 7 tiles less 3 leaves 4.
    EXPECT_EQ(Ids(Deck()), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(Ids(Solved()), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    EXPECT_EQ(events, (std::vector<std::string>{"match 0"}));

    // Ids 3 and 4 bring the deck from 4 to 6; id 5 then fills the seventh slot with no third tile
    // of any id.
    Tap(0, 1, 4);
    Tap(0, 1, 5);
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    Tap(0, 1, 6);  // seven tiles, no triple
    EXPECT_EQ(play->GameState(), StateOfGame::Loss);
    EXPECT_EQ(events, (std::vector<std::string>{"match 0", "Loss<-Game"}));
    EXPECT_EQ(Deck().size(), 7u);
    EXPECT_EQ(player->UnlockedLevel(), 1);
}

TEST_F(GamePlayTest, TheLastTileCompletesWithTheMatchBonusAndTheMatchIsAnnouncedAfter) {
    Play("0:1,1=0 0:1,2=0 0:1,3=0");
    Record();
    StepSeconds(28, 0.25);  // the bar at 0.72: 2 stars without the bonus, 3 with it
    Tap(0, 1, 1);
    Tap(0, 1, 2);
    Tap(0, 1, 3);
    // The state changes to Complete before the match is announced, so a match handler already
    // finds the level finished. The bonus is counted by then: 0.72 + 0.05 = 0.77.
    EXPECT_EQ(events, (std::vector<std::string>{"Complete<-Game", "match 0"}));
    EXPECT_NEAR(play->RemainingBar, 0.77f, 1e-3f);
    EXPECT_EQ(levels->CrossLevels[0]->StarNumber(), 3);
    EXPECT_EQ(player->UnlockedLevel(), 2);
    EXPECT_EQ(game->CurrentLevel(), levels->CrossLevels[1].get());
    // The game manager has moved on to level 2, while the play manager keeps the level just won.
    EXPECT_EQ(play->CurrentLevel, levels->CrossLevels[0].get());
    // Completion saves at once.
    EXPECT_EQ(prefs().GetInt("StarOfLevel0", -1), 3);
    EXPECT_EQ(prefs().GetInt("unlock", -1), 2);
}

TEST_F(GamePlayTest, StarBarArithmetic) {
    struct Case {
        double seconds;
        int matches;
        float bar;
        int stars;
    } cases[] = {{60, 4, 0.6f, 2}, {90, 2, 0.2f, 0}, {30, 3, 0.85f, 3}, {10, 1, 0.95f, 3}, {50, 1, 0.55f, 2},
                 {79, 1, 0.26f, 1}, {120, 1, 0.05f, 0}};
    // The bar loses 0.01 a second, stops at 0 and gains 0.05 a match. For 60 s and 4 matches: 1 -
    // 0.60 + 0.20 = 0.60, worth 2 stars. For 120 s the floor comes first, so one match gives 0.05,
    // not -0.15.
    for (auto c : cases) {
        std::string layout;
        for (int m = 0; m < c.matches; ++m) {
            for (int col = 1; col <= 3; ++col) layout += "0:" + std::to_string(m + 1) + "," + std::to_string(col) + "=" + std::to_string(m) + " ";
        }
        Play(layout);
        StepSeconds(c.seconds, 0.25);
        for (int m = 0; m < c.matches; ++m) {
            // Each row is one triple and is cleared before the next, so the deck cannot fill up
            // even with four matches.
            for (int col = 1; col <= 3; ++col) Tap(0, m + 1, col);
        }
        ASSERT_EQ(play->GameState(), StateOfGame::Complete) << c.seconds;
        EXPECT_NEAR(play->RemainingBar, c.bar, 2e-3f) << c.seconds << " s, " << c.matches << " matches";
        EXPECT_EQ(levels->CrossLevels[0]->StarNumber(), c.stars) << c.seconds << " s, " << c.matches << " matches";
    }
}

TEST_F(GamePlayTest, TheBarDrainsOnlyInPlayAndAMatchFillsItOnlyToFull) {
    Play("0:1,1=0 0:1,2=0 0:1,3=0 0:2,1=1 0:2,2=1 0:2,3=1");
    StepSeconds(2, 0.25);
    EXPECT_NEAR(play->RemainingBar, 0.98f, 1e-4f);
    // 0.98 + 0.05 would be 1.03; the bar is capped at 1.
    for (int col : {1, 2, 3}) Tap(0, 1, col);
    EXPECT_FLOAT_EQ(play->RemainingBar, 1.0f);

    play->ChangeGameState(StateOfGame::Pause);
    StepSeconds(10, 0.25);
    EXPECT_FLOAT_EQ(play->RemainingBar, 1.0f);
    play->ChangeGameState(StateOfGame::Game);
    // In the Game state again, but a time scale of 0 stops the drain as well.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(10, 0.25);
    EXPECT_FLOAT_EQ(play->RemainingBar, 1.0f);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(150, 0.25);
    EXPECT_FLOAT_EQ(play->RemainingBar, 0.0f);  // empty, and nothing happens
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
}

TEST_F(GamePlayTest, CompletionUnlocksOrReturnsToTheUnlockedLevel) {
    struct Case {
        int unlocked, played, unlockedAfter, currentAfter;
    } cases[] = {{9, 4, 9, 9}, {9, 9, 10, 10}, {1, 1, 2, 2}, {12, 12, 13, 12}};
    // Winning the highest unlocked level opens the next; winning an older one, such as 4 with 9
    // unlocked, changes no unlock and makes 9 current again.
    for (auto c : cases) {
        player->SetUnlockedLevel(c.unlocked);
        Play("0:1,1=0 0:1,2=0 0:1,3=0", c.played);
        for (int col : {1, 2, 3}) Tap(0, 1, col);
        EXPECT_EQ(player->UnlockedLevel(), c.unlockedAfter) << "played " << c.played;
        ASSERT_NE(game->CurrentLevel(), nullptr);
        // The catalogue holds 12 levels, so level 13 stands in as the last one.
        EXPECT_EQ(game->CurrentLevel()->LevelNumber, c.currentAfter) << "played " << c.played;
    }
}

TEST_F(GamePlayTest, AReplayReplacesTheStarsAlsoWithFewer) {
    auto& level = *levels->CrossLevels[0];
    level.SetStarCount(3);
    level.SetStarClaimed(3);
    player->SetUnlockedLevel(5);
    Play("0:1,1=0 0:1,2=0 0:1,3=0");
    StepSeconds(74, 0.25);  // 0.26 + 0.05: 1 star
    for (int col : {1, 2, 3}) Tap(0, 1, col);
    EXPECT_EQ(level.StarNumber(), 1);
    // Claimed stars keep their old count, so they can exceed the stars now held: 3 claimed against
    // 1.
    EXPECT_EQ(level.ClaimedStarNumber(), 3);
    EXPECT_EQ(player->UnlockedLevel(), 5);
}

TEST_F(GamePlayTest, TheExtraSlotIsBoughtForOneLevel) {
    int unlocks = 0;
    auto token = DeckManager::OnDeckUnlock.Subscribe([&] { ++unlocks; });
    Play(kSixTriples);
    player->SetCoin(299);
    // The slot costs 300 coins. At 299 the purchase is refused without taking coins, opening the
    // slot or raising the event.
    EXPECT_FALSE(deck->BuyDeckWithCoin());
    EXPECT_EQ(player->Coin(), 299);
    EXPECT_EQ(deck->GetDeckSlotNumber(), 7);
    EXPECT_EQ(unlocks, 0);

    player->AddCoin(1, false);
    EXPECT_TRUE(deck->BuyDeckWithCoin());
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_EQ(deck->GetDeckSlotNumber(), 8);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(prefs().GetInt("coin", -1), 0);

    // Seven tiles without a triple no longer lose; the eighth does.
    for (auto [r, c] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}}) Tap(0, r, c);
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    Tap(0, 1, 5);
    EXPECT_EQ(play->GameState(), StateOfGame::Loss);

    play->StartTheGame();  // a retry closes the slot again
    EXPECT_EQ(deck->GetDeckSlotNumber(), 7);
    EXPECT_FALSE(deck->IsDeckUnlock());
}

// Tiles may reach the deck several at once (the second chance does): every
// complete id goes in one match, ids ascending, each in deck order, and the
// bar gains 0.05 once.
TEST_F(GamePlayTest, SeveralTriplesAtOnceAreOneMatch) {
    Play(kSixTriples);
    StepSeconds(10, 0.25);
    std::vector<std::size_t> matchSizes;
    auto token = GamePlayManager::OnMatchMade.Subscribe([&](const BlockList& tiles) { matchSizes.push_back(tiles.size()); });
    // The ids arrive interleaved as 3, 1, 3, 1, 1, 3, 4, seven tiles in all, so a loss would
    // follow if matches were not taken out first.
    BlockList moved{TileAt(0, 1, 4), TileAt(0, 1, 2), TileAt(0, 2, 4), TileAt(0, 2, 2), TileAt(0, 3, 2),
                    TileAt(0, 3, 4), TileAt(0, 1, 5)};
    play->ChangeBlocksState(moved, State::InDeck);
    EXPECT_EQ(Ids(Solved()), (std::vector<int>{1, 1, 1, 3, 3, 3}));
    EXPECT_EQ(Solved()[0], TileAt(0, 1, 2));
    EXPECT_EQ(Ids(Deck()), (std::vector<int>{4}));
    EXPECT_EQ(matchSizes, (std::vector<std::size_t>{6}));
    // The ten seconds beforehand leave 0.90, room enough to tell one gain (0.95) from two (1.00).
    EXPECT_NEAR(play->RemainingBar, 0.95f, 1e-3f);
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
}

// A small two-sheet level played to a win through taps alone.
TEST_F(GamePlayTest, ASmallLevelIsWonThroughTapsOnly) {
    Play("0:1,1=0 0:1,2=1 0:2,1=2 0:2,2=0 0:4,4=1 0:4,5=2 1:1,1=0 1:4,4=1 1:6,6=2");
    EXPECT_FALSE(TileAt(0, 1, 1)->IsTouchAbleInPuzzle());
    Record();
    // The sheet 1 tile at row 1, column 1 goes first because it covers the tile below it. The taps
    // then finish id 0, id 1 and id 2 in turn, so at most two tiles wait in the deck.
    for (auto [s, r, c] : {std::tuple{1, 1, 1}, {0, 1, 1}, {0, 2, 2}, {1, 4, 4}, {0, 1, 2}, {0, 4, 4}, {0, 2, 1},
                           {0, 4, 5}, {1, 6, 6}}) {
        Tap(s, r, c);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"match 0", "match 1", "Complete<-Game", "match 2"}));
    EXPECT_TRUE(Board().empty());
    EXPECT_TRUE(Deck().empty());
    EXPECT_EQ(Solved().size(), 9u);
    EXPECT_EQ(player->UnlockedLevel(), 2);
}

}  // namespace
