#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "tests/support/CoreFixture.hpp"
#include "tools/levels/Board.hpp"

namespace testsupport {

// A board written as text ("sheet:row,col=id ..."), made of the game's own
// tiles, with the cover graph the solver and the bot search.
struct TextBoard {
    BlockList tiles;
    levels::CoverGraph graph;
    levels::Deal deal;

    explicit TextBoard(std::string_view text) {
        for (const TileSpec& t : ParseTiles(text)) {
            auto tile = std::make_shared<BlockCell>();
            tile->SetData(t.sheet, t.id, {float(t.row), float(t.col)});
            tiles.push_back(tile);
            deal.ids.push_back(t.id);
            deal.idCount = std::max(deal.idCount, t.id + 1);
        }
        graph.Build(tiles);
        deal.graph = &graph;
    }
};

// A layout of the level tools from the same text (ids ignored).
inline levels::Layout LayoutOf(std::string_view text, int types) {
    levels::Layout layout;
    layout.types = types;
    for (const TileSpec& t : ParseTiles(text)) layout.cells.push_back({t.sheet, t.row, t.col});
    return layout;
}

}  // namespace testsupport
