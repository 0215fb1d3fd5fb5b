/*
 * Turns a layout into picture ids that depend only on the layout and the seed, so a deal can be
 * made again from its index alone.
 */
#include "tools/levels/Dealer.hpp"

#include <string>

#include "core/Deal.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

namespace levels {

std::uint64_t DealSeed(std::uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(index) + 1;
    // Without the + 1 above, seed 0 with index 0 would give z = 0, which these steps leave at 0.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool DealIds(const Layout& layout, std::uint64_t seed, std::vector<int>& ids, CoverGraph* graph) {
    if (std::string problem = layout.Problem(); !problem.empty()) {
        engine::Log::Error("layout not dealt: " + problem);
        return false;
    }
    auto level = layout.ToLevel(1);
    engine::RandomGenerator random(seed);
    // ids is overwritten before the count is checked, so after a false return its contents must
    // not be used.
    ids = DealLayout(*level, random);
    if (ids.size() != layout.cells.size()) {
        engine::Log::Error("the deal made " + std::to_string(ids.size()) + " tiles of " +
                           std::to_string(layout.cells.size()) + " cells");
        return false;
    }
    if (graph && graph->n == 0 && !graph->Build(level->Cells)) return false;
    return true;
}

}  // namespace levels
