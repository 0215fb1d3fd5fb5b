/*
 * Plays a deal greedily: Play asks Choose for a tile, records it, applies it with Take and repeats
 * until the board is won, the deck would fill or nothing is touchable. Choose scores each
 * touchable tile by a tuple and keeps the highest.
 */
#include "tools/levels/Bot.hpp"

#include <tuple>

namespace levels {

int Bot::Choose(const Position& p) const {
    const Deal& deal = p.deal();
    thread_local std::vector<int> visible;
    visible.assign(static_cast<std::size_t>(deal.idCount), 0);
    p.touchable().ForEach([&](int x) { ++visible[static_cast<std::size_t>(deal.ids[static_cast<std::size_t>(x)])]; });
    const int deck = p.deckSize();
    constexpr int kRoomy = kDeckSlots - 3;  // a deck of at most 4 still has room for a mistake

    int best = -1;
    std::tuple<int, int, int, int> bestKey{};
    p.touchable().ForEach([&](int x) {
        const int id = deal.ids[static_cast<std::size_t>(x)];
        const int c = p.deckCount(id);
        const int after = p.DeckAfter(x);
        const int reveal = p.Reveals(x);
        int rule;
        if (c == 2) {
            rule = 5;
        } else if (c + visible[static_cast<std::size_t>(id)] >= 3 && deck + (2 - c) <= kDeckSlots - 1) {
            // The triple's last tile is matched away, so the deck peaks at deck + 2 - c: with c at
            // 0 and 4 tiles held it reaches 6, one below full.
            rule = 4;
        } else if (c == 1 && deck <= kRoomy) {
            rule = 3;
        } else if (reveal > 0 && deck <= kRoomy) {
            rule = 2;
        } else {
            rule = after < kDeckSlots ? 1 : 0;
        }
        // Within a rule: fuller pairs first, then the most freed tiles, then the smaller deck.
        auto key = std::make_tuple(rule, c, reveal, -after);
        // A strict comparison keeps the first tile on ties, so equal positions give equal taps.
        if (best < 0 || key > bestKey) {
            best = x;
            bestKey = key;
        }
    });
    return best;
}

BotResult Bot::Play(const Deal& deal) const {
    BotResult result;
    if (!deal.graph || deal.ids.size() != static_cast<std::size_t>(deal.graph->n)) return result;
    Position p(deal);
    long touchableSum = 0;
    while (!p.won()) {
        int x = Choose(p);
        if (x < 0) break;
        touchableSum += p.touchable().Count();
        result.moves.push_back(x);
        // The losing tap is already in moves and in the average, but is never applied.
        if (p.DeckAfter(x) >= kDeckSlots) break;  // the deck fills: lost
        p.Take(x);
    }
    result.won = p.won();
    if (!result.moves.empty()) result.averageTouchable = double(touchableSum) / double(result.moves.size());
    return result;
}

}  // namespace levels
