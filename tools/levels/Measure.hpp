#pragma once
#include <cstdint>

#include "tools/levels/Board.hpp"
#include "tools/levels/Dealer.hpp"

namespace levels {

struct MeasureOptions {
    int deals = 200;
    bool solve = true;  // the bot alone is cheap; perfect play is what costs
    std::uint64_t nodeBudget = 2'000'000;
    int threads = 1;
};

struct Measurement {
    int deals = 0;
    double perfect = 0.0;    // share of deals perfect play wins
    double unknown = 0.0;    // share the solver could not decide in its budget
    double bot = 0.0;        // share the bot wins
    double touchable = 0.0;  // touchable tiles per tap of the bot, averaged
    double nodes = 0.0;      // solver nodes per deal, averaged
    std::uint64_t maxNodes = 0;
    double seconds = 0.0;
};

// Deals the layout `options.deals` times (deal i under DealSeed(seed, i))
// and plays every deal with the bot and, when asked, the solver.
Measurement Measure(const Layout& layout, std::uint64_t seed, const MeasureOptions& options);

}  // namespace levels
