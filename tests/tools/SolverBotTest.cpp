#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>

#include "core/Solver.hpp"
#include "engine/Random.hpp"
#include "tests/support/CoreFixture.hpp"
#include "tests/tools/LevelSupport.hpp"
#include "tools/levels/Bot.hpp"
#include "tools/levels/Generator.hpp"
#include "tools/levels/Shapes.hpp"

using namespace levels;
using solver::Outcome;
using solver::SolveResult;
using solver::Solver;
using testsupport::TextBoard;

namespace {

// A tower of 24 tiles on one cell: the order of taps is forced, and the
// first seven pictures are all different, so the deck fills at the 7th tap.
std::string ForcedLossTower() {
    std::string text;
    for (int sheet = 0; sheet < 24; ++sheet) {
        int fromTop = 23 - sheet;
        text += std::to_string(sheet) + ":3,3=" + std::to_string(fromTop % 8) + " ";
    }
    return text;
}

// Two towers. Tower A, top down: 1 2 3 4 5 6 0 0; tower B, top down:
// 0 1 1 2 2 3 3 4 4 5 5 6 6. Six taps on A fill the deck with six different
// pictures and lose; starting on B lets every picture of A complete a pair
// from B, and the two zeros at A's foot meet B's top zero.
std::string TowerA() { return "7:2,2=1 6:2,2=2 5:2,2=3 4:2,2=4 3:2,2=5 2:2,2=6 1:2,2=0 0:2,2=0 "; }
std::string TowerB() {
    return "12:6,6=0 11:6,6=1 10:6,6=1 9:6,6=2 8:6,6=2 7:6,6=3 6:6,6=3 5:6,6=4 4:6,6=4 3:6,6=5 2:6,6=5 1:6,6=6 "
           "0:6,6=6 ";
}

const char* kFlatNine = "0:4,4=0 0:4,5=1 0:4,6=2 0:5,4=2 0:5,5=0 0:5,6=1 0:6,4=1 0:6,5=2 0:6,6=0";

// Every order of taps, with nothing left out and no preference among taps;
// only positions already found lost are skipped: the yardstick for the
// solver's pruning and ordering on boards small enough for it.
bool Exhaustive(Position& p, std::set<std::array<std::uint64_t, 4>>& lost) {
    if (p.won()) return true;
    if (lost.count(p.board().w)) return false;
    bool won = false;
    p.touchable().ForEach([&](int x) {
        if (won || p.DeckAfter(x) >= kDeckSlots) return;
        int before = p.Take(x);
        won = Exhaustive(p, lost);
        p.Undo(x, before);
    });
    if (!won) lost.insert(p.board().w);
    return won;
}

// Replays taps on a deal in the position model, refusing covered tiles and
// overflowing decks: what a won move list must survive.
bool ReplayWins(const Deal& deal, const std::vector<int>& moves) {
    Position p(deal);
    for (int x : moves) {
        if (!p.touchable().Test(x) || p.DeckAfter(x) >= kDeckSlots) return false;
        p.Take(x);
    }
    return p.won();
}

}  // namespace

TEST(Solver, DecidesTheHandMadeBoardsAsKnown) {
    struct Case {
        const char* name;
        std::string text;
        Outcome solver;
        bool bot;
    } cases[] = {
        {"nine flat tiles", kFlatNine, Outcome::Won, true},
        {"forced loss tower", ForcedLossTower(), Outcome::Lost, false},
        {"order matters, A listed first", TowerA() + TowerB(), Outcome::Won, false},
        {"order matters, B listed first", TowerB() + TowerA(), Outcome::Won, true},
    };
    for (const auto& c : cases) {
        TextBoard board(c.text);
        SolveResult s = Solver().Solve(board.deal);
        EXPECT_EQ(s.outcome, c.solver) << c.name;
        EXPECT_GT(s.nodes, 0u) << c.name;
        if (s.outcome == Outcome::Won) {
            EXPECT_TRUE(ReplayWins(board.deal, s.moves)) << c.name;
        }
        BotResult b = Bot().Play(board.deal);
        EXPECT_EQ(b.won, c.bot) << c.name;
        if (b.won) {
            EXPECT_TRUE(ReplayWins(board.deal, b.moves)) << c.name;
        }
    }
}

TEST(Solver, AgreesWithEveryOrderOnSmallStacks) {
    // Small stacked layouts with random pictures: the pruned, remembering
    // search must reach the same verdict as trying every order.
    int won = 0, lost = 0;
    for (int k = 0; k < 60; ++k) {
        engine::RandomGenerator rng(1000 + k);
        // Half cut from the generator's shapes, half a few tall towers (where
        // the order of taps is nearly forced and losses are common).
        std::vector<Cell> cells;
        if (k % 2 == 0) {
            auto cut = CutLayout({rng.Range(0, ShapeCount()), 21 + 3 * rng.Range(0, 2), 3 + rng.Range(0, 4), 60},
                                 static_cast<std::uint64_t>(k));
            if (!cut) continue;
            cells = *cut;
        } else {
            int towers = 3 + rng.Range(0, 3);
            for (int i = 0; i < 24; ++i) {
                int t = i < towers ? i : rng.Range(0, towers);
                int height = 0;
                for (const Cell& c : cells) height += c.row == 1 + 2 * t;
                cells.push_back({height, 1 + 2 * t, 1 + 2 * t});
            }
        }
        std::string text;
        int types = 6 + rng.Range(0, 3);
        std::vector<int> pool;
        for (int i = 0; i < static_cast<int>(cells.size()) / 3; ++i) pool.insert(pool.end(), 3, i % types);
        for (const Cell& c : cells) {
            int at = rng.Range(0, static_cast<int>(pool.size()));
            text += std::to_string(c.sheet) + ":" + std::to_string(c.row) + "," + std::to_string(c.col) + "=" +
                    std::to_string(pool[static_cast<std::size_t>(at)]) + " ";
            pool.erase(pool.begin() + at);
        }
        TextBoard board(text);
        Position p(board.deal);
        std::set<std::array<std::uint64_t, 4>> seen;
        bool truth = Exhaustive(p, seen);
        SolveResult s = Solver().Solve(board.deal);
        ASSERT_NE(s.outcome, Outcome::Unknown) << text;
        EXPECT_EQ(s.outcome == Outcome::Won, truth) << text;
        if (s.outcome == Outcome::Won) {
            EXPECT_TRUE(ReplayWins(board.deal, s.moves)) << text;
        }
        (truth ? won : lost)++;
    }
    // The table must hold both verdicts, or it proves little.
    EXPECT_GT(won, 5);
    EXPECT_GT(lost, 5);
}

TEST(Solver, GivesUpAsUnknownWhenTheBudgetRunsOut) {
    TextBoard board(TowerA() + TowerB());
    SolveResult s = Solver(3).Solve(board.deal);
    EXPECT_EQ(s.outcome, Outcome::Unknown);
    EXPECT_TRUE(s.moves.empty());
}

TEST(CoverGraph, RefusesBoardsBeyondItsSize) {
    testsupport::LogCapture log;
    BlockList tiles;
    for (int i = 0; i < kMaxTiles + 3; ++i) {
        auto t = std::make_shared<BlockCell>();
        t->SetData(i / 81, 0, {float(i % 81 / 9 + 1), float(i % 9 + 1)});
        tiles.push_back(t);
    }
    CoverGraph graph;
    EXPECT_FALSE(graph.Build(tiles));
    EXPECT_EQ(graph.n, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "beyond the solver"));
    Deal deal{&graph, {1, 2, 3}, 4};
    EXPECT_EQ(Solver().Solve(deal).outcome, Outcome::Unknown);
    EXPECT_FALSE(Bot().Play(deal).won);
}

// The search's view of the board against the game's own: the same tiles
// touchable after every tap, the same deck, the same end.
class LevelToolsInTheGame : public testsupport::CoreTest {
protected:
    void Follow(const std::string& text, const std::function<int(const Position&)>& choose, bool expectWin) {
        Play(text);
        BlockList dealt = Board();
        CoverGraph graph;
        ASSERT_TRUE(graph.Build(dealt));
        Deal deal{&graph, {}, 0};
        for (auto& t : dealt) {
            deal.ids.push_back(t->Id());
            deal.idCount = std::max(deal.idCount, t->Id() + 1);
        }
        Position p(deal);
        while (play->GameState() == StateOfGame::Game) {
            for (std::size_t i = 0; i < dealt.size(); ++i) {
                bool onBoard = dealt[i]->CurrentState() == BlockCell::State::InPuzzle;
                ASSERT_EQ(p.board().Test(static_cast<int>(i)), onBoard) << i;
                if (onBoard) {
                    ASSERT_EQ(p.touchable().Test(static_cast<int>(i)), dealt[i]->IsTouchAbleInPuzzle()) << i;
                }
            }
            ASSERT_EQ(p.deckSize(), static_cast<int>(Deck().size()));
            int x = choose(p);
            ASSERT_GE(x, 0);
            const auto& tile = dealt[static_cast<std::size_t>(x)];
            Tap(tile->SheetNumber(), static_cast<int>(tile->PositionInSheet().x), static_cast<int>(tile->PositionInSheet().y));
            if (p.DeckAfter(x) >= kDeckSlots) break;
            p.Take(x);
        }
        EXPECT_EQ(play->GameState(), expectWin ? StateOfGame::Complete : StateOfGame::Loss);
        EXPECT_EQ(p.won(), expectWin);
    }
};

TEST_F(LevelToolsInTheGame, TheSolversWinAndTheForcedLossPlayOutInTheGame) {
    for (const std::string& text : {TowerB() + TowerA(), TowerA() + TowerB(), std::string(kFlatNine)}) {
        TextBoard board(text);
        SolveResult s = Solver().Solve(board.deal);
        ASSERT_EQ(s.outcome, Outcome::Won);
        std::size_t step = 0;
        Follow(text, [&](const Position&) { return s.moves[step++]; }, true);
    }
    // Six taps on tower A and then anything: the deck fills.
    Follow(TowerA() + TowerB(), [](const Position& p) {
        int pick = -1;
        p.touchable().ForEach([&](int x) { if (pick < 0) pick = x; });
        return pick;
    }, false);
    Follow(ForcedLossTower(), [](const Position& p) {
        int pick = -1;
        p.touchable().ForEach([&](int x) { pick = x; });
        return pick;
    }, false);
}

TEST_F(LevelToolsInTheGame, TheBotSeesTheGamesCoverOnGeneratedStacks) {
    const int shapes[] = {0, 1, 2, 4, 6, 7};
    for (int k = 0; k < 6; ++k) {
        Plan plan;
        plan.shape = shapes[k];
        plan.params = {shapes[k], 60, 4 + k % 3, 40};
        plan.types = 6;
        auto built = BuildLayout(plan, static_cast<std::uint64_t>(k) + 7);
        ASSERT_FALSE(built.cells.empty()) << k;
        const auto* cells = &built.cells;
        std::string text;
        for (const Cell& c : *cells) {
            text += std::to_string(c.sheet) + ":" + std::to_string(c.row) + "," + std::to_string(c.col) + " ";
        }
        engine::Random::Seed(static_cast<std::uint64_t>(k));
        SetLayout(1, text, 6);
        game->SetSelectedLevel(levels->CrossLevels[0].get());
        play->StartTheGame();
        BlockList dealt = Board();
        CoverGraph graph;
        ASSERT_TRUE(graph.Build(dealt));
        Deal deal{&graph, {}, 0};
        for (auto& t : dealt) {
            deal.ids.push_back(t->Id());
            deal.idCount = std::max(deal.idCount, t->Id() + 1);
        }
        // The outcome is whatever the bot makes of this deal; the game must agree with it.
        bool botWins = Bot().Play(deal).won;
        std::string withIds;
        for (std::size_t i = 0; i < dealt.size(); ++i) {
            const Cell& c = (*cells)[i];
            withIds += std::to_string(c.sheet) + ":" + std::to_string(c.row) + "," + std::to_string(c.col) + "=" +
                       std::to_string(deal.ids[i]) + " ";
        }
        Bot bot;
        Follow(withIds, [&](const Position& p) { return bot.Choose(p); }, botWins);
    }
}
