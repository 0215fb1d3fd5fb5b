#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Deal.hpp"
#include "core/NormalLevel.hpp"
#include "core/Solver.hpp"
#include "core/SolverBoard.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "tests/support/CoreFixture.hpp"

namespace {

using testsupport::CellsOf;
using testsupport::ParseTiles;

// 24 tiles stacked on one cell, 4 pictures (dealt with kTowerTypes): the taps
// are forced top down, so a deal is lost exactly when the deck reaches seven
// tiles on the way, as about three deals in five do.
std::string Tower() {
    std::string text;
    for (int sheet = 0; sheet < 24; ++sheet) text += std::to_string(sheet) + ":3,3 ";
    return text;
}
constexpr int kTowerTypes = 4;

NormalLevel LevelOf(const std::string& text, int types) {
    NormalLevel level;
    level.SetCellsAndTypeNumber(CellsOf(ParseTiles(text)), types);
    level.SetLevelNumber(1);
    return level;
}

// Two pyramids side by side and a few loose tiles: sheets of both parities, odd
// rows and columns next to each other.
const char* kMixed =
    "0:2,2 0:2,3 0:3,2 0:3,3 1:2,2 2:2,2 0:6,6 0:6,7 0:7,6 0:7,7 1:6,6 2:6,6 1:5,5 3:5,5 0:1,9 1:8,8 4:2,2 "
    "0:9,9";

bool Wins(const NormalLevel& level, const std::vector<int>& ids) {
    solver::CoverGraph graph;
    EXPECT_TRUE(graph.Build(level.Cells));
    solver::Deal deal{&graph, ids, *std::max_element(ids.begin(), ids.end()) + 1};
    solver::SolveResult result = solver::Solver().Solve(deal);
    EXPECT_NE(result.outcome, solver::Outcome::Unknown);
    return result.outcome == solver::Outcome::Won;
}

int Deepest(const NormalLevel& level, const std::vector<int>& ids) {
    solver::CoverGraph graph;
    graph.Build(level.Cells);
    solver::Deal deal{&graph, ids, *std::max_element(ids.begin(), ids.end()) + 1};
    return solver::Solver().Solve(deal).deepest;
}

// A budget that only counts deals and nodes: the same result on any machine.
DealBudget Generous() {
    DealBudget budget;
    budget.MaxNodes = 10'000'000;
    budget.MaxSeconds = 0;
    return budget;
}

// The graph the solver searches is the game's cover rule asked about every
// pair of cells, whichever way it is built.
TEST(DealFunction, TheCoverGraphOfALayoutIsTheGamesRuleForEveryPair) {
    for (const char* text : {kMixed, "0:1,1 1:1,1 0:1,2 2:1,1 0:2,1 3:1,1"}) {
        const auto cells = CellsOf(ParseTiles(text));
        solver::CoverGraph graph;
        ASSERT_TRUE(graph.Build(cells));
        ASSERT_EQ(graph.n, static_cast<int>(cells.size()));
        for (int i = 0; i < graph.n; ++i) {
            for (int j = 0; j < graph.n; ++j) {
                const bool rule = i != j && BlockCell::Covers(cells[j].SheetNumber, cells[j].Pos, cells[i].SheetNumber,
                                                              cells[i].Pos);
                EXPECT_EQ(graph.coveredBy[static_cast<std::size_t>(i)].Test(j), rule) << text << ": " << j << " over " << i;
            }
        }
    }
}

TEST(DealFunction, DealsEveryCellFromTheTriplePoolAndRefusesABrokenLayout) {
    const NormalLevel level = LevelOf(kMixed, 4);
    engine::RandomGenerator a(11), b(11), c(12);
    const std::vector<int> ids = DealLayout(level, a);
    ASSERT_EQ(ids.size(), level.Cells.size());
    EXPECT_EQ(DealLayout(level, b), ids) << "a seed gives one deal";
    EXPECT_NE(DealLayout(level, c), ids);
    std::vector<int> sorted = ids, pool = BuildIdPool(18, 4);
    std::sort(sorted.begin(), sorted.end());
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(sorted, pool);

    // Four cells are not a multiple of three: nothing is dealt, nothing is drawn.
    const NormalLevel broken = LevelOf("0:1,1 0:1,2 0:1,3 0:1,4", 1);
    engine::RandomGenerator d(5), untouched(5);
    EXPECT_TRUE(DealLayout(broken, d).empty());
    EXPECT_TRUE(DealWinnable(broken, d).Ids.empty());
    EXPECT_EQ(d.NextU32(), untouched.NextU32());
}

// Deal after deal from one generator until perfect play wins: the result is
// the first winnable deal of the sequence DealLayout gives.
TEST(DealFunction, DealsAgainUntilPerfectPlayWinsAndStopsAtItsBudget) {
    const NormalLevel tower = LevelOf(Tower(), kTowerTypes);
    int firstLost = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        engine::RandomGenerator sequence(seed);
        std::vector<std::vector<int>> deals;
        for (int i = 0; i < 20; ++i) deals.push_back(DealLayout(tower, sequence));
        int firstWon = -1;
        for (int i = 0; i < 20 && firstWon < 0; ++i) {
            if (Wins(tower, deals[static_cast<std::size_t>(i)])) firstWon = i;
        }
        ASSERT_GE(firstWon, 0) << "seed " << seed << ": no winnable deal in 20";
        firstLost += firstWon > 0;

        engine::RandomGenerator random(seed);
        WinnableDeal dealt = DealWinnable(tower, random, Generous());
        EXPECT_TRUE(dealt.Winnable) << "seed " << seed;
        EXPECT_EQ(dealt.Deals, firstWon + 1) << "seed " << seed;
        EXPECT_EQ(dealt.Ids, deals[static_cast<std::size_t>(firstWon)]) << "seed " << seed;

        // Out of deals, or out of nodes after the first deal, before a win: the
        // deal whose best line cleared the most tiles (the first on a tie) is played.
        struct Stop {
            int maxDeals;
            std::uint64_t maxNodes;
            int made;
        };
        for (const Stop stop : {Stop{2, 10'000'000, 2}, Stop{20, 1, 1}}) {
            if (firstWon < stop.made) continue;
            DealBudget budget = Generous();
            budget.MaxDeals = stop.maxDeals;
            budget.MaxNodes = stop.maxNodes;
            engine::RandomGenerator again(seed);
            WinnableDeal best = DealWinnable(tower, again, budget);
            EXPECT_FALSE(best.Winnable);
            EXPECT_EQ(best.Deals, stop.made);
            std::size_t deepest = 0;
            for (std::size_t i = 1; i < static_cast<std::size_t>(stop.made); ++i) {
                if (Deepest(tower, deals[i]) > Deepest(tower, deals[deepest])) deepest = i;
            }
            EXPECT_EQ(best.Ids, deals[deepest]) << "seed " << seed << ", " << stop.made << " deals";
        }
    }
    EXPECT_GE(firstLost, 5) << "the tower should lose some first deals, or this shows nothing";
}

class GameDealTest : public testsupport::CoreTest {
protected:
    std::vector<int> StartWithSeed(const std::shared_ptr<NormalLevel>& level, std::uint64_t seed) {
        game->SetSelectedLevel(level.get());
        engine::Random::Seed(seed);
        play->StartTheGame();
        const BlockList& board = Board();
        EXPECT_EQ(board.size(), level->Cells.size());
        for (std::size_t i = 0; i < board.size() && i < level->Cells.size(); ++i) {
            EXPECT_EQ(board[i]->SheetNumber(), level->Cells[i].SheetNumber);
            EXPECT_TRUE(BlockCell::SamePosition(board[i]->PositionInSheet(), level->Cells[i].Pos));
        }
        return Ids(board);
    }
};

// The game's own deal is the function's, seed for seed, with the check on
// (the default) and with it turned off in the saved data.
TEST_F(GameDealTest, TheGameDealsWhatTheDealFunctionsDealForTheSameSeed) {
    auto tower = SetLayout(1, Tower(), kTowerTypes);
    auto mixed = SetLayout(2, kMixed, 4);
    // Without the clock's last guard both sides stop by the same counts, however
    // slowly a loaded or instrumented machine runs the solver.
    DealBudget budget;
    budget.MaxSeconds = 0;
    play->WinnableBudget = budget;
    int differed = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        for (const auto& level : {tower, mixed}) {
            engine::PlayerPrefs::DeleteKey(GamePlayManager::kWinnableDealsKey);
            const std::vector<int> checked = StartWithSeed(level, seed);
            engine::RandomGenerator random(seed);
            const WinnableDeal expected = DealWinnable(*level, random, budget);
            EXPECT_EQ(checked, expected.Ids) << "seed " << seed;
            EXPECT_EQ(play->LastDealCount, expected.Deals);

            engine::PlayerPrefs::SetInt(GamePlayManager::kWinnableDealsKey, 0);
            const std::vector<int> plain = StartWithSeed(level, seed);
            engine::RandomGenerator again(seed);
            EXPECT_EQ(plain, DealLayout(*level, again)) << "seed " << seed;
            EXPECT_EQ(play->LastDealCount, 1);
            differed += plain != checked;
        }
    }
    EXPECT_GT(differed, 0) << "the switch made no difference on any seed";
}

}  // namespace
