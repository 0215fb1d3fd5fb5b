#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "core/BlockCell.hpp"
#include "core/Deal.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/Random.hpp"
#include "tests/support/CoreFixture.hpp"

using namespace testsupport;
using State = BlockCell::State;

namespace {

std::shared_ptr<BlockCell> MakeTile(int sheet, int row, int col) {
    auto tile = std::make_shared<BlockCell>();
    tile->SetData(sheet, 0, {float(row), float(col)});
    return tile;
}

// One tile under test and one other board tile, every offset that matters.
TEST(CoverRule, WhichHigherTilesCoverATile) {
    struct Case {
        int sheet, row, col;       // the tile under test
        int oSheet, oRow, oCol;    // the other board tile
        bool covered;
    } cases[] = {
        // odd sheet 1 at (3,3): even tiles above overlap it at (3,3), (3,4), (4,4), (4,3)
        {1, 3, 3, 2, 3, 3, true}, {1, 3, 3, 2, 3, 4, true}, {1, 3, 3, 2, 4, 4, true}, {1, 3, 3, 2, 4, 3, true},
        {1, 3, 3, 2, 2, 3, false}, {1, 3, 3, 2, 3, 2, false}, {1, 3, 3, 2, 2, 2, false}, {1, 3, 3, 2, 2, 4, false},
        {1, 3, 3, 2, 4, 2, false}, {1, 3, 3, 2, 5, 5, false},
        // same parity above: only its own position
        {1, 3, 3, 3, 3, 3, true}, {1, 3, 3, 3, 4, 4, false}, {1, 3, 3, 3, 3, 4, false},
        // even sheet 0 at (3,3): odd tiles above overlap it at (3,3), (2,3), (2,2), (3,2)
        {0, 3, 3, 1, 3, 3, true}, {0, 3, 3, 1, 2, 3, true}, {0, 3, 3, 1, 2, 2, true}, {0, 3, 3, 1, 3, 2, true},
        {0, 3, 3, 1, 4, 4, false}, {0, 3, 3, 1, 3, 4, false}, {0, 3, 3, 1, 4, 3, false}, {0, 3, 3, 1, 2, 4, false},
        {0, 3, 3, 2, 3, 3, true}, {0, 3, 3, 2, 2, 3, false}, {0, 3, 3, 3, 2, 2, true}, {0, 3, 3, 5, 3, 2, true},
        // own sheet and lower sheets never cover
        {1, 3, 3, 1, 3, 4, false}, {1, 3, 3, 0, 3, 3, false}, {1, 3, 3, 0, 4, 4, false}, {2, 3, 3, 1, 2, 2, false},
        {0, 3, 3, 0, 3, 3, false},
    };
    for (auto c : cases) {
        auto tile = MakeTile(c.sheet, c.row, c.col);
        auto other = MakeTile(c.oSheet, c.oRow, c.oCol);
        BlockList board{other, tile};
        tile->CheckForDisable(board);
        EXPECT_EQ(!tile->IsTouchAbleInPuzzle(), c.covered)
            << "tile " << c.sheet << ":" << c.row << "," << c.col << " under " << c.oSheet << ":" << c.oRow << ","
            << c.oCol;
    }
}

TEST(CoverRule, EveryEvaluationRaisesTheEvent) {
    auto tile = MakeTile(0, 3, 3);
    std::vector<bool> seen;
    auto token = tile->OnBlockTouchablityChange.Subscribe([&](bool touchable) { seen.push_back(touchable); });
    BlockList board{tile};
    tile->CheckForDisable(board);
    tile->CheckForDisable(board);
    board.push_back(MakeTile(1, 3, 3));
    tile->CheckForDisable(board);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST(DealPool, TripleIdsForEveryKindOfTypeNumber) {
    using Pool = std::vector<int>;
    struct Case {
        int cells, types;
        Pool triples;  // the pool is these written three times
    } cases[] = {
        {9, 2, {0, 1, 0}},    {9, 1, {0, 0, 0}},       {9, 0, {0, 1, 2}},  {9, -1, {0, 0, 0}},
        {12, -3, {0, 1, 2, 0}}, {15, 4, {0, 1, 2, 3, 0}}, {10, 3, {0, 1, 2}}, {2, 3, {}},
        {0, 3, {}},
    };
    for (auto c : cases) {
        Pool expected;
        for (int copy = 0; copy < 3; ++copy) expected.insert(expected.end(), c.triples.begin(), c.triples.end());
        EXPECT_EQ(BuildIdPool(c.cells, c.types), expected) << c.cells << " cells, " << c.types;
    }
}

class BoardTest : public CoreTest {};

TEST_F(BoardTest, TheDealPutsEveryIdOnTheBoardInTriples) {
    std::vector<std::size_t> perTileEvents;
    auto token = GamePlayManager::OnBlockStateChanged.Subscribe([&](const BlockList& blocks, State state) {
        EXPECT_EQ(state, State::InPuzzle);
        perTileEvents.push_back(blocks.size());
    });
    Play("0:1,1 0:1,2 0:1,3 0:2,1 0:2,2 0:2,3 1:1,1 1:1,2 1:2,1");
    EXPECT_EQ(perTileEvents, std::vector<std::size_t>(9, 1));
    ASSERT_EQ(Board().size(), 9u);
    EXPECT_EQ(play->CurrentLevel, levels->CrossLevels[0].get());

    auto level = SetLayout(1, "0:1,1 0:1,2 0:1,3 0:2,1 0:2,2 0:2,3 0:3,1 0:3,2 0:3,3", 2);
    game->SetSelectedLevel(level.get());
    play->StartTheGame();
    std::map<int, int> counts;
    for (auto& tile : Board()) {
        ++counts[tile->Id()];
        EXPECT_EQ(tile->CurrentState(), State::InPuzzle);
        EXPECT_TRUE(tile->IsTouchAbleInPuzzle());
    }
    EXPECT_EQ(counts, (std::map<int, int>{{0, 6}, {1, 3}}));
    // The earlier deal's tiles are gone from every bucket.
    EXPECT_EQ(Board().size() + Deck().size() + Solved().size(), 9u);
}

TEST_F(BoardTest, CoverIsEvaluatedAtTheDealAndAfterEveryMove) {
    // Sheet 1 at (1,1) lies over the even cells (1,1), (1,2), (2,1), (2,2).
    Play("0:1,1=0 0:1,2=0 0:2,1=1 0:2,2=1 0:5,5=0 0:5,6=1 1:1,1=2 1:6,6=2 1:7,7=2");
    for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) EXPECT_FALSE(TileAt(0, r, c)->IsTouchAbleInPuzzle());
    EXPECT_TRUE(TileAt(0, 5, 5)->IsTouchAbleInPuzzle());
    EXPECT_TRUE(TileAt(1, 1, 1)->IsTouchAbleInPuzzle());

    // A tile in the deck or solved covers nothing: taking the only cover frees all four at once.
    Tap(1, 1, 1);
    for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) EXPECT_TRUE(TileAt(0, r, c)->IsTouchAbleInPuzzle());
    Tap(1, 6, 6);
    Tap(1, 7, 7);
    ASSERT_EQ(Solved().size(), 3u);
    EXPECT_TRUE(TileAt(0, 1, 1)->IsTouchAbleInPuzzle());

    // Back on the board, a tile covers again what lies beneath it.
    auto top = TileAt(1, 1, 1);
    play->ChangeBlockState(top, State::InPuzzle);
    EXPECT_FALSE(TileAt(0, 2, 2)->IsTouchAbleInPuzzle());
    EXPECT_TRUE(top->IsTouchAbleInPuzzle());
}

TEST_F(BoardTest, ShuffleDealsTheBoardIdsAnewAmongTheSameTiles) {
    Play("0:1,1=0 0:1,2=0 0:1,3=0 0:2,1=1 0:2,2=1 0:2,3=1 0:3,1=2 0:3,2=2 0:3,3=2 "
         "1:1,1=3 1:1,2=3 1:1,3=3 0:5,5=4 0:5,6=4 0:5,7=4");
    Tap(0, 5, 5);
    auto sortedIds = [&] {
        auto ids = Ids(Board());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto before = sortedIds();
    auto order = Board();
    std::vector<bool> touchable;
    for (auto& t : Board()) touchable.push_back(t->IsTouchAbleInPuzzle());
    auto idsBefore = Ids(Board());

    play->Shuffle();
    EXPECT_EQ(sortedIds(), before);
    EXPECT_EQ(Board(), order);  // same tiles, same order, same places
    for (std::size_t i = 0; i < Board().size(); ++i) EXPECT_EQ(Board()[i]->IsTouchAbleInPuzzle(), touchable[i]);
    EXPECT_NE(Ids(Board()), idsBefore);  // fixed seed: this shuffle does move pictures
    EXPECT_EQ(Deck()[0]->Id(), 4);
}

TEST_F(BoardTest, ALayoutThatCannotBeDealtIsRefused) {
    auto level = SetLayout(1, "0:1,1 0:1,2 0:1,3 0:2,2", 1);
    game->SetSelectedLevel(level.get());
    play->StartTheGame();
    EXPECT_TRUE(Board().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 1 is not dealt"));

    game->SetSelectedLevel(nullptr);
    play->StartTheGame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no level is chosen"));
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
}

// A tile moved to the state it is already in must not be listed twice (the
// board would never empty).
TEST_F(BoardTest, AMoveToTheSameStateKeepsOneEntry) {
    Play("0:1,1=0 0:1,2=0 0:1,3=0");
    auto first = Board()[0];
    play->ChangeBlockState(first, State::InPuzzle);
    ASSERT_EQ(Board().size(), 3u);
    EXPECT_EQ(Board().back(), first);
}

}  // namespace

namespace {

// The board grid must give exactly the answers of a scan of the whole board,
// after the deal and after every move, and re-evaluate the tiles closer than
// 2 to the moved one in board order.
TEST_F(BoardTest, TheGridAgreesWithAScanOfTheBoard) {
    engine::RandomGenerator rng(5);
    std::string layout;
    for (int sheet = 0; sheet < 8; ++sheet) {
        int size = sheet % 2 == 0 ? 9 : 8;
        std::vector<int> places(static_cast<std::size_t>(size * size));
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = static_cast<int>(i);
        for (int i = 0; i < 30; ++i) {
            int k = rng.Range(i, static_cast<int>(places.size()));
            std::swap(places[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(k)]);
            int p = places[static_cast<std::size_t>(i)];
            std::ostringstream tile;
            tile << sheet << ':' << p / size + 1 << ',' << p % size + 1 << ' ';
            layout += tile.str();
        }
    }
    auto level = SetLayout(1, layout, 10);
    game->SetSelectedLevel(level.get());
    auto agree = [&] {
        for (auto& tile : Board()) {
            ASSERT_EQ(tile->IsTouchAbleInPuzzle(), !BlockCell::IsCovered(tile->SheetNumber(), tile->PositionInSheet(), Board()))
                << tile->SheetNumber() << ":" << tile->PositionInSheet().x << "," << tile->PositionInSheet().y;
        }
    };
    {
        // A deal someone listens to re-evaluates as every tile lands; one
        // nobody listens to only runs the final pass. Both end the same.
        int moves = 0;
        auto listener = GamePlayManager::OnBlockStateChanged.Subscribe([&](const BlockList&, State) { ++moves; });
        play->StartTheGame();
        EXPECT_EQ(moves, 240);
        agree();
    }
    play->StartTheGame();
    ASSERT_EQ(Board().size(), 240u);
    agree();
    std::vector<BlockCell*> evaluated;
    std::vector<engine::Subscription> tokens;
    for (auto& tile : Board()) {
        BlockCell* raw = tile.get();
        tokens.push_back(tile->OnBlockTouchablityChange.Subscribe([&, raw](bool) { evaluated.push_back(raw); }));
    }
    deck->UnlockDeck();
    for (int taps = 0; taps < 40 && play->GameState() == StateOfGame::Game; ++taps) {
        std::shared_ptr<BlockCell> pick;
        for (auto& t : Board()) {
            if (t->IsTouchAbleInPuzzle()) pick = t;
        }
        ASSERT_TRUE(pick);
        std::vector<BlockCell*> expected;
        for (auto& t : Board()) {
            if (t == pick) continue;
            float dx = t->PositionInSheet().x - pick->PositionInSheet().x;
            float dy = t->PositionInSheet().y - pick->PositionInSheet().y;
            if (dx * dx + dy * dy < 4.0f) expected.push_back(t.get());
        }
        evaluated.clear();
        play->ChangeBlockState(pick, State::InDeck);
        if (!Solved().empty() && Solved().back() == pick) continue;  // a match ran its own evaluation too
        EXPECT_EQ(evaluated, expected);
        agree();
        if (taps % 3 == 2 && !Deck().empty()) {  // and back, as Undo does
            play->ChangeBlockState(Deck().back(), State::InPuzzle);
            agree();
        }
    }
}

// Off the whole-number grid (a layout not from the catalogue) the board is scanned.
TEST_F(BoardTest, PositionsOffTheGridAreJudgedByScanning) {
    auto level = SetLayout(1, "0:1,1 0:1,2 0:1,3", 1);
    level->Cells[2].Pos = {1.5f, 2.5f};
    level->Cells.push_back(CellData{1, {1.5f, 2.5f}, true});
    level->Cells.push_back(CellData{1, {5, 5}, true});
    level->Cells.push_back(CellData{1, {6, 6}, true});
    game->SetSelectedLevel(level.get());
    play->StartTheGame();
    ASSERT_EQ(Board().size(), 6u);
    EXPECT_FALSE(Board()[2]->IsTouchAbleInPuzzle());  // under the sheet-1 tile at the same place
    EXPECT_TRUE(Board()[0]->IsTouchAbleInPuzzle());
    play->ChangeBlockState(Board()[3], State::InDeck);
    EXPECT_TRUE(TileAt(0, 1, 2)->IsTouchAbleInPuzzle());
    for (auto& tile : Board()) {
        EXPECT_EQ(tile->IsTouchAbleInPuzzle(), !BlockCell::IsCovered(tile->SheetNumber(), tile->PositionInSheet(), Board()));
    }
}

}  // namespace
