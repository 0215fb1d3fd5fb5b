#pragma once
#include <cstdint>
#include <vector>

#include "tools/levels/Board.hpp"

namespace levels {

// The ids of one deal of the layout, in cell order, dealt by the game's own
// DealLayout with a generator seeded with `seed`; the layout's cover graph
// too when `graph` is given and still empty. False, with a log line, when
// the game would refuse the layout. Safe on any thread: it touches no world.
bool DealIds(const Layout& layout, std::uint64_t seed, std::vector<int>& ids, CoverGraph* graph = nullptr);

// The seed of deal `index` of a layout measured under `seed`.
std::uint64_t DealSeed(std::uint64_t seed, int index);

}  // namespace levels
