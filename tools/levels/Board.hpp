#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/NormalLevel.hpp"
#include "core/SolverBoard.hpp"

namespace levels {

// The search's board lives with the game (core/SolverBoard.hpp), which uses
// it to check that a deal can be won; the tools work on the same types.
using solver::Bits;
using solver::CoverGraph;
using solver::Deal;
using solver::kDeckSlots;
using solver::kMaxTiles;
using solver::Position;

// One occupied cell of a layout, as the level file writes it.
struct Cell {
    int sheet = 0;
    int row = 0;
    int col = 0;
    bool operator==(const Cell&) const = default;
};

struct Layout {
    int types = 0;
    std::vector<Cell> cells;

    int Sheets() const;
    // The game's own level record of this layout.
    std::shared_ptr<NormalLevel> ToLevel(int number) const;
    // Empty when the loader would accept the layout, else its reason.
    std::string Problem() const;
};

}  // namespace levels
