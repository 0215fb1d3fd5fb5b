#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/SolverBoard.hpp"

namespace solver {

enum class Outcome { Won, Lost, Unknown };
const char* OutcomeName(Outcome outcome);

struct SolveResult {
    Outcome outcome = Outcome::Unknown;
    std::vector<int> moves;  // tile indices in tap order, when won
    std::uint64_t nodes = 0;
    int deepest = 0;  // most tiles any line of play it tried took off the board
};

// Perfect play with the whole board in view, 7 deck slots and no perks.
// Depth-first over the taps, with every position proven lost remembered (a
// position is the set of taken tiles: the deck follows from it), the taps
// ordered so that wins are found early, and taps that another tap of the
// same picture dominates left out.
class Solver {
public:
    using Clock = std::chrono::steady_clock;

    explicit Solver(std::uint64_t nodeBudget = 2'000'000) : mBudget(nodeBudget) {}
    // Unknown when the node budget or the deadline (when given) runs out first.
    SolveResult Solve(const Deal& deal, std::optional<Clock::time_point> deadline = std::nullopt);

private:
    struct Entry {
        std::uint64_t key = 0;
        std::uint64_t check = 0;
    };
    bool Search(Position& p, std::vector<int>& path);
    bool IsDead(const Position& p) const;
    void MarkDead(const Position& p);

    std::uint64_t mBudget;
    std::optional<Clock::time_point> mDeadline;
    std::uint64_t mNodes = 0;
    int mDeepest = 0;
    bool mOutOfBudget = false;
    std::vector<Entry> mDead;
    std::size_t mDeadCount = 0;
};

}  // namespace solver
