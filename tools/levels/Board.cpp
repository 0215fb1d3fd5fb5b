#include "tools/levels/Board.hpp"

#include <algorithm>

#include "app/GameRoot.hpp"
#include "core/GameRules.hpp"
#include "core/LevelCatalogue.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

namespace levels {

int Layout::Sheets() const {
    int top = -1;
    for (const Cell& c : cells) top = std::max(top, c.sheet);
    return top + 1;
}

std::shared_ptr<NormalLevel> Layout::ToLevel(int number) const {
    auto level = std::make_shared<NormalLevel>();
    std::vector<CellData> data;
    data.reserve(cells.size());
    for (const Cell& c : cells) data.push_back(CellData{c.sheet, {float(c.row), float(c.col)}, true});
    level->SetCellsAndTypeNumber(std::move(data), types);
    level->SetLevelNumber(number);
    return level;
}

std::string Layout::Problem() const {
    return LevelCatalogue::Validate(*ToLevel(1), {GameRules::kColoumNumber, GameRules::kTileFacesPerSet});
}

bool CoverGraph::Build(const BlockList& tiles) {
    if (tiles.size() > static_cast<std::size_t>(kMaxTiles)) {
        engine::Log::Error("a board of " + std::to_string(tiles.size()) + " tiles is beyond the solver's " +
                           std::to_string(kMaxTiles) + "; it is not measured");
        *this = CoverGraph{};
        return false;
    }
    n = static_cast<int>(tiles.size());
    coveredBy.assign(static_cast<std::size_t>(n), Bits{});
    covers.assign(static_cast<std::size_t>(n), {});
    coverCount.assign(static_cast<std::size_t>(n), 0);
    sheet.assign(static_cast<std::size_t>(n), 0);
    // One tile at a time as "the board", so the game's rule answers for exactly one pair.
    std::vector<BlockList> alone;
    alone.reserve(tiles.size());
    for (const auto& t : tiles) alone.push_back(BlockList{t});
    for (int i = 0; i < n; ++i) {
        const auto& ti = tiles[static_cast<std::size_t>(i)];
        sheet[static_cast<std::size_t>(i)] = ti->SheetNumber();
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            if (BlockCell::IsCovered(ti->SheetNumber(), ti->PositionInSheet(), alone[static_cast<std::size_t>(j)])) {
                coveredBy[static_cast<std::size_t>(i)].Set(j);
                covers[static_cast<std::size_t>(j)].push_back(i);
                ++coverCount[static_cast<std::size_t>(i)];
            }
        }
    }
    return true;
}

namespace {

std::array<std::uint64_t, kMaxTiles> MakeKeys(std::uint64_t seed) {
    engine::RandomGenerator rng(seed);
    std::array<std::uint64_t, kMaxTiles> keys{};
    for (auto& k : keys) k = (static_cast<std::uint64_t>(rng.NextU32()) << 32) | rng.NextU32();
    return keys;
}

}  // namespace

const std::array<std::uint64_t, kMaxTiles>& ZobristKeys() {
    static const auto keys = MakeKeys(0x5eed0001);
    return keys;
}

const std::array<std::uint64_t, kMaxTiles>& ZobristChecks() {
    static const auto keys = MakeKeys(0x5eed0002);
    return keys;
}

Position::Position(const Deal& deal) : mDeal(&deal) {
    const CoverGraph& g = *deal.graph;
    mLeft = g.n;
    mCovering = g.coverCount;
    mDeck.assign(static_cast<std::size_t>(std::max(deal.idCount, 1)), 0);
    for (int i = 0; i < g.n; ++i) {
        mBoard.Set(i);
        if (mCovering[static_cast<std::size_t>(i)] == 0) mTouchable.Set(i);
    }
}

int Position::Reveals(int x) const {
    int count = 0;
    for (int j : mDeal->graph->covers[static_cast<std::size_t>(x)]) count += mCovering[static_cast<std::size_t>(j)] == 1;
    return count;
}

int Position::StillCovers(int x) const {
    return static_cast<int>(mDeal->graph->covers[static_cast<std::size_t>(x)].size());
}

int Position::Take(int x) {
    static const auto& keys = ZobristKeys();
    static const auto& checks = ZobristChecks();
    mBoard.Reset(x);
    mTouchable.Reset(x);
    --mLeft;
    mKey ^= keys[static_cast<std::size_t>(x)];
    mCheck ^= checks[static_cast<std::size_t>(x)];
    // A tile below x is still on the board: it could not be taken while x lay on it.
    for (int j : mDeal->graph->covers[static_cast<std::size_t>(x)]) {
        if (--mCovering[static_cast<std::size_t>(j)] == 0) mTouchable.Set(j);
    }
    auto& count = mDeck[static_cast<std::size_t>(mDeal->ids[static_cast<std::size_t>(x)])];
    int before = count;
    if (count == 2) {
        count = 0;
        mDeckSize -= 2;
    } else {
        ++count;
        ++mDeckSize;
    }
    return before;
}

void Position::Undo(int x, int deckBefore) {
    static const auto& keys = ZobristKeys();
    static const auto& checks = ZobristChecks();
    auto& count = mDeck[static_cast<std::size_t>(mDeal->ids[static_cast<std::size_t>(x)])];
    mDeckSize += deckBefore - count;
    count = static_cast<std::uint8_t>(deckBefore);
    for (int j : mDeal->graph->covers[static_cast<std::size_t>(x)]) {
        if (mCovering[static_cast<std::size_t>(j)]++ == 0) mTouchable.Reset(j);
    }
    mBoard.Set(x);
    mTouchable.Set(x);
    ++mLeft;
    mKey ^= keys[static_cast<std::size_t>(x)];
    mCheck ^= checks[static_cast<std::size_t>(x)];
}

}  // namespace levels
