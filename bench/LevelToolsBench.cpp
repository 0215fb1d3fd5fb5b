/*
 * Times the level tools on one fixed set of deals: the solver, the bot and the full measurement of
 * a layout. The boards are built once, on first use and before the timed loops, and then shared
 * read-only. The solver and bot benchmarks walk through the deals in order and start over at the
 * end, while the measurement takes just the layout.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/Solver.hpp"
#include "tools/levels/Bot.hpp"
#include "tools/levels/Dealer.hpp"
#include "tools/levels/Measure.hpp"
#include "tools/levels/Shapes.hpp"

namespace {

using namespace levels;
using solver::Outcome;
using solver::SolveResult;
using solver::Solver;

// 150 tiles on 6 sheets with 12 pictures: the middle of the main track.
struct Deals150 {
    Layout layout;
    CoverGraph graph;
    std::vector<std::vector<int>> ids;

    Deals150() {
        layout.types = 12;
        layout.cells = *CutLayout({ShapeIndex("heart"), 150, 6, 40}, 150);
        // Each deal is seeded by its index. One graph serves them all, because the layout under
        // them is the same.
        for (int i = 0; i < 101; ++i) {
            std::vector<int> one;
            DealIds(layout, DealSeed(150, i), one, &graph);
            ids.push_back(std::move(one));
        }
    }
    // Wraps around, so deal 101 is deal 0 again. The picture count is the highest id plus one, as
    // ids count from zero: a highest id of 11 gives 12. The result points into this object's
    // graph.
    Deal At(std::size_t i) const {
        const auto& v = ids[i % ids.size()];
        return Deal{&graph, v, *std::max_element(v.begin(), v.end()) + 1};
    }
};

const Deals150& Boards() {
    static const Deals150 boards;
    return boards;
}

// One iteration decides one deal; the median over the deals is the figure that matters.
void BM_SolveA150TileDeal(benchmark::State& state) {
    const auto& boards = Boards();
    Solver solver;
    std::vector<double> times;
    std::size_t i = 0, won = 0;
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        Deal deal = boards.At(i++);
        auto start = std::chrono::steady_clock::now();
        SolveResult r = solver.Solve(deal);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(t);
        // Kept outside the timed span, so a growing vector does not add to the solver's time.
        times.push_back(t);
        won += r.outcome == Outcome::Won;
        nodes += r.nodes;
    }
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: of 4 times, the third
    // smallest.
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2] * 1e3;
    state.counters["max_ms"] = times.empty() ? 0.0 : times.back() * 1e3;
    // Shares are per iteration: after 150 iterations, deals 0 to 48 have counted twice. The floor
    // of 1 avoids dividing by zero.
    state.counters["won_share"] = double(won) / double(std::max<std::size_t>(i, 1));
    state.counters["nodes_per_deal"] = double(nodes) / double(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_SolveA150TileDeal)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BotPlaysA150TileDeal(benchmark::State& state) {
    const auto& boards = Boards();
    Bot bot;
    std::size_t i = 0, won = 0;
    for (auto _ : state) {
        BotResult r = bot.Play(boards.At(i++));
        won += r.won;
        benchmark::DoNotOptimize(r.moves.data());
    }
    state.counters["won_share"] = double(won) / double(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_BotPlaysA150TileDeal)->Unit(benchmark::kMicrosecond);

// The unit of the content run: one layout, 200 deals through the game's deal, bot and solver.
void BM_Measure150TileLayout200Deals(benchmark::State& state) {
    const auto& boards = Boards();
    for (auto _ : state) {
        // The arguments are the same in each round, so the three fixed iterations repeat equal
        // work.
        Measurement m = Measure(boards.layout, 7, MeasureOptions{});
        benchmark::DoNotOptimize(m.perfect);
    }
}
BENCHMARK(BM_Measure150TileLayout200Deals)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
