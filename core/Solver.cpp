#include "core/Solver.hpp"

#include <algorithm>
#include <array>

namespace solver {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won: return "won";
        case Outcome::Lost: return "lost";
        case Outcome::Unknown: return "unknown";
    }
    return "unknown";
}

SolveResult Solver::Solve(const Deal& deal, std::optional<Clock::time_point> deadline) {
    SolveResult result;
    mDeadline = deadline;
    mNodes = 0;
    mDeepest = 0;
    mOutOfBudget = false;
    mDead.assign(1u << 12, Entry{});
    mDeadCount = 0;
    if (!deal.graph || deal.graph->n == 0 || deal.ids.size() != static_cast<std::size_t>(deal.graph->n)) {
        result.outcome = deal.graph && deal.graph->n == 0 && deal.ids.empty() ? Outcome::Won : Outcome::Unknown;
        return result;
    }
    Position p(deal);
    std::vector<int> path;
    path.reserve(static_cast<std::size_t>(deal.graph->n));
    bool won = Search(p, path);
    result.nodes = mNodes;
    result.deepest = mDeepest;
    if (won) {
        result.outcome = Outcome::Won;
        result.moves = std::move(path);
    } else {
        result.outcome = mOutOfBudget ? Outcome::Unknown : Outcome::Lost;
    }
    return result;
}

bool Solver::IsDead(const Position& p) const {
    const std::size_t mask = mDead.size() - 1;
    for (std::size_t i = p.key() & mask;; i = (i + 1) & mask) {
        const Entry& e = mDead[i];
        if (e.key == 0 && e.check == 0) return false;
        if (e.key == p.key() && e.check == p.check()) return true;
    }
}

void Solver::MarkDead(const Position& p) {
    if ((mDeadCount + 1) * 2 > mDead.size()) {
        std::vector<Entry> old(mDead.size() * 2, Entry{});
        old.swap(mDead);
        const std::size_t mask = mDead.size() - 1;
        for (const Entry& e : old) {
            if (e.key == 0 && e.check == 0) continue;
            std::size_t i = e.key & mask;
            while (mDead[i].key != 0 || mDead[i].check != 0) i = (i + 1) & mask;
            mDead[i] = e;
        }
    }
    const std::size_t mask = mDead.size() - 1;
    std::size_t i = p.key() & mask;
    while (mDead[i].key != 0 || mDead[i].check != 0) i = (i + 1) & mask;
    mDead[i] = Entry{p.key(), p.check()};
    ++mDeadCount;
}

bool Solver::Search(Position& p, std::vector<int>& path) {
    mDeepest = std::max(mDeepest, static_cast<int>(path.size()));
    if (p.won()) return true;
    if (++mNodes > mBudget) {
        mOutOfBudget = true;
        return false;
    }
    // The clock is read rarely: a node costs well under a microsecond.
    if (mDeadline && (mNodes & 1023) == 0 && Clock::now() >= *mDeadline) {
        mOutOfBudget = true;
        return false;
    }
    if (IsDead(p)) return false;

    const Deal& deal = p.deal();
    struct Move {
        int tile;
        int score;
    };
    std::array<Move, kMaxTiles> moves;
    int count = 0;
    // Per id: the best tile that still covers something, and one that covers nothing.
    thread_local std::vector<int> withCover, bare, visible;
    withCover.assign(static_cast<std::size_t>(deal.idCount), -1);
    bare.assign(static_cast<std::size_t>(deal.idCount), -1);
    visible.assign(static_cast<std::size_t>(deal.idCount), 0);
    p.touchable().ForEach([&](int x) { ++visible[static_cast<std::size_t>(deal.ids[static_cast<std::size_t>(x)])]; });

    p.touchable().ForEach([&](int x) {
        if (p.DeckAfter(x) >= kDeckSlots) return;  // that tap fills the deck
        const int id = deal.ids[static_cast<std::size_t>(x)];
        // A tap on a tile that covers nothing is never better than a tap on
        // another tile of its picture: the other tile's tap leaves the same
        // deck and frees at least as much, and the bare tile stays free for
        // later. So per picture, bare tiles only when there is no other
        // choice, and then just one of them (they are interchangeable).
        if (p.StillCovers(x) == 0) {
            if (bare[static_cast<std::size_t>(id)] < 0) bare[static_cast<std::size_t>(id)] = x;
            return;
        }
        withCover[static_cast<std::size_t>(id)] = x;
        int c = p.deckCount(id);
        int score = (c == 2 ? 100000 : 0) + p.Reveals(x) * 100 + p.StillCovers(x) * 10 +
                    (c + visible[static_cast<std::size_t>(id)] >= 3 ? 500 : 0) + (c == 1 ? 50 : 0);
        moves[static_cast<std::size_t>(count++)] = Move{x, score};
    });
    for (int id = 0; id < deal.idCount; ++id) {
        int x = bare[static_cast<std::size_t>(id)];
        if (x < 0 || withCover[static_cast<std::size_t>(id)] >= 0) continue;
        int c = p.deckCount(id);
        int score = (c == 2 ? 100000 : 0) + (c + visible[static_cast<std::size_t>(id)] >= 3 ? 500 : 0) + (c == 1 ? 50 : 0);
        moves[static_cast<std::size_t>(count++)] = Move{x, score};
    }
    std::sort(moves.begin(), moves.begin() + count, [](const Move& a, const Move& b) {
        return a.score != b.score ? a.score > b.score : a.tile < b.tile;
    });

    for (int m = 0; m < count; ++m) {
        int x = moves[static_cast<std::size_t>(m)].tile;
        int before = p.Take(x);
        path.push_back(x);
        if (Search(p, path)) return true;
        path.pop_back();
        p.Undo(x, before);
        if (mOutOfBudget) return false;
    }
    MarkDead(p);
    return false;
}

}  // namespace solver
