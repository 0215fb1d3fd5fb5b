#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/levels/Board.hpp"

namespace levels {

// Deals layouts with the game itself: a world holding the level-play
// managers, the shared generator seeded per deal, and GamePlayManager's own
// deal. The game's managers are single-threaded singletons, so deals are
// taken one at a time; the search on the result runs anywhere.
class Dealer {
public:
    Dealer();
    ~Dealer();
    Dealer(const Dealer&) = delete;
    Dealer& operator=(const Dealer&) = delete;

    // The ids of one deal, in cell order; the cover graph too when `graph`
    // is given. False, with a log line, when the game refused the layout.
    bool Deal(const Layout& layout, std::uint64_t seed, std::vector<int>& ids, CoverGraph* graph = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    std::mutex mMutex;
};

// The seed of deal `index` of a layout measured under `seed`.
std::uint64_t DealSeed(std::uint64_t seed, int index);

}  // namespace levels
