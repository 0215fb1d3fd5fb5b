#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Deal.hpp"
#include "core/LevelCatalogue.hpp"

namespace {

// The shipped catalogue's largest layouts where deals are lost most: among
// the levels of the most tiles, the hard ones (every 10th), ranked by the
// share of 40 deals perfect play loses, most first.
struct Hardest {
    std::vector<std::shared_ptr<NormalLevel>> levels;
    std::vector<double> lostShare;

    Hardest() {
        auto result = LevelCatalogue::LoadFile(std::string(DORANIK_CONTENT_DIR) + "/levels/main.json", {});
        if (!result.ok()) {
            std::fprintf(stderr, "catalogue refused: %s\n", result.error.c_str());
            return;
        }
        std::size_t most = 0;
        for (const auto& level : result.levels) most = std::max(most, level->Cells.size());
        std::vector<std::pair<double, std::shared_ptr<NormalLevel>>> ranked;
        DealBudget one;
        one.MaxDeals = 1;
        one.MaxSeconds = 0;
        for (const auto& level : result.levels) {
            if (level->Cells.size() != most || level->LevelNumber % 10 != 0) continue;
            engine::RandomGenerator random(static_cast<std::uint64_t>(level->LevelNumber));
            int lost = 0;
            for (int i = 0; i < 40; ++i) lost += !DealWinnable(*level, random, one).Winnable;
            ranked.emplace_back(lost / 40.0, level);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < ranked.size() && i < 6; ++i) {
            lostShare.push_back(ranked[i].first);
            levels.push_back(ranked[i].second);
        }
    }
};

const Hardest& Layouts() {
    static const Hardest hardest;
    return hardest;
}

const NormalLevel* Pick(benchmark::State& state) {
    const auto& layouts = Layouts();
    const auto i = static_cast<std::size_t>(state.range(0));
    if (i >= layouts.levels.size()) {
        state.SkipWithError("no such layout in the catalogue");
        return nullptr;
    }
    const NormalLevel& level = *layouts.levels[i];
    state.SetLabel("level " + std::to_string(level.LevelNumber) + ", " + std::to_string(level.Cells.size()) +
                   " tiles, " + std::to_string(level.TypeNumber) + " pictures, " +
                   std::to_string(static_cast<int>(100 * layouts.lostShare[i] + 0.5)) + "% of deals lost");
    return &level;
}

// A level start without the check: one deal.
void BM_DealOneLayout(benchmark::State& state) {
    const NormalLevel* level = Pick(state);
    if (!level) return;
    engine::RandomGenerator random(1);
    for (auto _ : state) benchmark::DoNotOptimize(DealLayout(*level, random).data());
}
BENCHMARK(BM_DealOneLayout)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// A level start with the check as the game runs it (the default budget); the
// difference to BM_DealOneLayout is the extra time at level start. Each
// iteration is one start from where the generator stands; the counters give
// the share of starts that dealt again, the deals per start, the starts left
// without a deal shown winnable and the slowest start.
void BM_DealWinnableLayout(benchmark::State& state) {
    const NormalLevel* level = Pick(state);
    if (!level) return;
    engine::RandomGenerator random(1);
    double starts = 0, redealt = 0, deals = 0, notWon = 0, slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WinnableDeal dealt = DealWinnable(*level, random);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        benchmark::DoNotOptimize(dealt.Ids.data());
        ++starts;
        redealt += dealt.Deals > 1;
        deals += dealt.Deals;
        notWon += !dealt.Winnable;
    }
    state.counters["redealt%"] = 100.0 * redealt / starts;
    state.counters["deals/start"] = deals / starts;
    state.counters["notWon%"] = 100.0 * notWon / starts;
    state.counters["slowest_ms"] = 1000.0 * slowest;
}
BENCHMARK(BM_DealWinnableLayout)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
