#pragma once
#include <cstdint>
#include <vector>

#include "core/Level.hpp"
#include "engine/Random.hpp"

// Dealing is a function of the layout and a generator: no world, no manager,
// no saved state. The game deals with its shared generator; the level tools
// and the benchmarks deal with their own, from a seed.

// The id pool of a deal: triple i gets i mod |typeNumber| (i itself for 0),
// the n/3 triple ids written out three times.
std::vector<int> BuildIdPool(int cellCount, int typeNumber);

// The picture id of each of the level's cells, in cell order: for each cell a
// uniform draw k over what is left of the pool, whose entry k it takes.
// Empty when the layout cannot be dealt (Level::IsCorrect fails).
std::vector<int> DealLayout(const Level& level, engine::RandomGenerator& random);

// How much a level start may spend on finding a deal perfect play can win.
struct DealBudget {
    int MaxDeals = 20;
    // Solver nodes over all the deals. A node budget, unlike the clock, gives
    // the same deal for the same seed on every machine; the solver searches
    // 3,000 to 6,000 nodes a millisecond on the largest layouts (Release), so
    // this is about 30 ms. Proving a deal lost takes 1,000 to 10,000.
    std::uint64_t MaxNodes = 150'000;
    // A last guard for slow devices; 0 or less: none.
    double MaxSeconds = 0.030;
};

struct WinnableDeal {
    std::vector<int> Ids;   // the deal to play
    int Deals = 0;          // deals made (1 when the first was winnable)
    bool Winnable = false;  // perfect play was shown to win it
    std::uint64_t Nodes = 0;  // solver nodes spent
};

// Deals until perfect play (no perks, the base deck) can win, within the
// budget; when the budget runs out first, the deal whose best line of play
// cleared the most tiles. Each new deal continues the generator's sequence,
// so with the same generator state the result is the same.
WinnableDeal DealWinnable(const Level& level, engine::RandomGenerator& random, const DealBudget& budget = {});
