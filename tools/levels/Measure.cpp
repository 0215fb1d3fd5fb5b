/*
 * Estimates how hard a layout is by playing many seeded deals of it and averaging the results.
 * Deal 0 is made first on the calling thread, which proves the layout can be dealt and builds the
 * one cover graph the workers share. Workers then draw deal numbers from a counter, tally
 * privately and merge under a lock.
 */
#include "tools/levels/Measure.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/levels/Bot.hpp"
#include "core/Solver.hpp"

namespace levels {

Measurement Measure(const Layout& layout, std::uint64_t seed, const MeasureOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Measurement m;
    CoverGraph graph;
    std::vector<int> firstIds;
    // The early return leaves deals at 0, which Meets rejects.
    if (options.deals <= 0 || !DealIds(layout, DealSeed(seed, 0), firstIds, &graph)) return m;
    int idCount = 0;
    // Highest id plus one, not the number of distinct ids: 0, 0, 0, 2, 2, 2 gives 3.
    for (int id : firstIds) idCount = std::max(idCount, id + 1);

    struct Tally {
        int perfect = 0, unknown = 0, bot = 0;
        double touchable = 0.0, nodes = 0.0;
        std::uint64_t maxNodes = 0;
    } total;
    std::mutex totalMutex;
    std::atomic<int> next{0};

    auto work = [&] {
        Tally local;
        solver::Solver solver(options.nodeBudget);
        Bot bot;
        std::vector<int> ids;
        // fetch_add hands out each number once, whichever worker asks; a worker stops at its first
        // number past the end.
        for (int i; (i = next.fetch_add(1)) < options.deals;) {
            if (i == 0) {
                ids = firstIds;
            } else if (!DealIds(layout, DealSeed(seed, i), ids)) {
                continue;
            }
            Deal deal{&graph, ids, idCount};
            BotResult b = bot.Play(deal);
            local.bot += b.won;
            local.touchable += b.averageTouchable;
            if (options.solve) {
                // A deal the bot won is won; the solver still runs, for its node count.
                solver::SolveResult s = solver.Solve(deal);
                // If the bot wins but the solver runs out of budget, this adds 1 to perfect and 0
                // to unknown, so perfect never falls below bot.
                local.perfect += s.outcome == solver::Outcome::Won || b.won;
                local.unknown += s.outcome == solver::Outcome::Unknown && !b.won;
                local.nodes += double(s.nodes);
                local.maxNodes = std::max(local.maxNodes, s.nodes);
            }
        }
        std::lock_guard lock(totalMutex);
        total.perfect += local.perfect;
        total.unknown += local.unknown;
        total.bot += local.bot;
        total.touchable += local.touchable;
        total.nodes += local.nodes;
        total.maxNodes = std::max(total.maxNodes, local.maxNodes);
    };
    const int threads = std::clamp(options.threads, 1, 64);
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
        // The workers hold references to this function's locals, so all must finish before total
        // is read.
        for (auto& t : pool) t.join();
    }
    const double n = options.deals;
    m.deals = options.deals;
    m.bot = total.bot / n;
    m.touchable = total.touchable / n;
    // Without the solver perfect stays 0.0, meaning not measured; GenerateLevel overwrites it
    // before computing a miss.
    if (options.solve) {
        m.perfect = total.perfect / n;
        m.unknown = total.unknown / n;
        m.nodes = total.nodes / n;
        m.maxNodes = total.maxNodes;
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return m;
}

}  // namespace levels
