/*
 * Turns a layout into tile ids and looks for a deal that can be won. BuildIdPool makes the
 * triples, DealLayout draws them at random onto the cells, and DealWinnable runs the solver on
 * deal after deal until one is won or the budget ends. The generator is advanced by each deal, so
 * the order of calls affects the result.
 */
#include "core/Deal.hpp"

#include <algorithm>
#include <chrono>

#include "core/Solver.hpp"
#include "core/SolverBoard.hpp"

std::vector<int> BuildIdPool(int cellCount, int typeNumber) {
    const int triples = std::max(cellCount, 0) / 3;
    std::vector<int> pool;
    pool.reserve(static_cast<std::size_t>(triples) * 3);
    // i is never negative, so i % typeNumber is not either: a negative count
    // acts as its magnitude.
    for (int copy = 0; copy < 3; ++copy) {
        // 12 cells and 3 types give 4 triples with ids 0, 1, 2, 0, so id 0 appears six times and
        // the others three.
        for (int i = 0; i < triples; ++i) pool.push_back(typeNumber == 0 ? i : i % typeNumber);
    }
    return pool;
}

std::vector<int> DealLayout(const Level& level, engine::RandomGenerator& random) {
    if (!level.IsCorrect()) return {};
    std::vector<int> pool = BuildIdPool(static_cast<int>(level.Cells.size()), level.TypeNumber);
    std::vector<int> ids;
    ids.reserve(level.Cells.size());
    for (std::size_t i = 0; i < level.Cells.size(); ++i) {
        // k indexes the pool directly, so the upper bound has to be exclusive.
        const int k = random.Range(0, static_cast<int>(pool.size()));
        ids.push_back(pool[static_cast<std::size_t>(k)]);
        pool.erase(pool.begin() + k);
    }
    return ids;
}

WinnableDeal DealWinnable(const Level& level, engine::RandomGenerator& random, const DealBudget& budget) {
    using Clock = solver::Solver::Clock;
    WinnableDeal best;
    best.Ids = DealLayout(level, random);
    best.Deals = 1;
    if (best.Ids.empty()) return best;

    solver::CoverGraph graph;
    // Without a cover graph nothing can be searched; the first deal is returned with Winnable
    // false.
    if (!graph.Build(level.Cells)) return best;
    const auto start = Clock::now();
    std::optional<Clock::time_point> deadline;
    if (budget.MaxSeconds > 0) {
        deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget.MaxSeconds));
    }
    std::uint64_t nodesLeft = budget.MaxNodes;
    // Below any real depth, so a first deal that clears nothing still counts.
    int bestDepth = -1;
    std::vector<int> ids = best.Ids;
    for (int made = 1;; ++made) {
        solver::Deal deal{&graph, ids, 0};
        for (int id : ids) deal.idCount = std::max(deal.idCount, id + 1);
        solver::Solver search(nodesLeft);
        const solver::SolveResult result = search.Solve(deal, deadline);
        best.Nodes += result.nodes;
        if (result.outcome == solver::Outcome::Won) {
            return WinnableDeal{std::move(ids), made, true, best.Nodes};
        }
        // Strictly greater: on a tie the earlier deal is kept.
        if (result.deepest > bestDepth) {
            bestDepth = result.deepest;
            best.Ids = ids;
        }
        best.Deals = made;
        // The count is unsigned, so the subtraction is capped to stop at zero instead of wrapping.
        nodesLeft -= std::min(nodesLeft, result.nodes);
        const bool outOfTime = deadline && Clock::now() >= *deadline;
        // Limits are tested after the search, so even MaxDeals 0 gets one deal searched.
        if (made >= budget.MaxDeals || nodesLeft == 0 || outOfTime) return best;
        ids = DealLayout(level, random);
    }
}
