#pragma once
#include <vector>

#include "tools/levels/Board.hpp"

namespace levels {

struct BotResult {
    bool won = false;
    std::vector<int> moves;
    double averageTouchable = 0.0;  // over the positions it chose in
};

// A player who sees the pictures of the touchable tiles and the deck, and
// the shape of the stack (how many tiles a tap would free) but not the
// pictures underneath. Each tap, in order of preference: complete a triple;
// work towards a triple it can already see whole (deck plus touchable) and
// that fits in the deck; make a pair while the deck has room; free the most
// tiles while the deck has room; otherwise the tap that fills the deck least.
class Bot {
public:
    BotResult Play(const Deal& deal) const;
    // The tap chosen in this position; -1 when there is no touchable tile.
    int Choose(const Position& p) const;
};

}  // namespace levels
