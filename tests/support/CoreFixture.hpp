#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/BlockCell.hpp"
#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/NormalLevel.hpp"
#include "core/PerkHint.hpp"
#include "core/PerkManager.hpp"
#include "core/PerkShuffle.hpp"
#include "core/PerkUndo.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "tests/support/WorldFixture.hpp"

namespace testsupport {

// A tile of a layout written as text: "sheet:row,col=id", separated by
// spaces, e.g. "0:3,3=0 0:3,4=0 1:3,3=1". The id part may be left out.
struct TileSpec {
    int sheet = 0;
    int row = 0;
    int col = 0;
    int id = -1;
};
std::vector<TileSpec> ParseTiles(std::string_view text);
std::vector<CellData> CellsOf(const std::vector<TileSpec>& tiles);

// The level-play managers as the start-up scene holds them, in the same
// start order, with a catalogue of plain levels (`levelCount` of them).
class CoreTest : public WorldTest {
protected:
    explicit CoreTest(int levelCount = 12);

    // A level of the catalogue with this layout (types: the count of distinct ids, at least 1).
    std::shared_ptr<NormalLevel> SetLayout(int levelNumber, std::string_view text, int types = 0);
    // Deals the layout as level `levelNumber` through StartTheGame and,
    // where the text gives ids, sets them on the tiles in deal order.
    void Play(std::string_view text, int levelNumber = 1);

    BlockList& Board() { return play->GetBlocks(BlockCell::State::InPuzzle); }
    BlockList& Deck() { return play->GetBlocks(BlockCell::State::InDeck); }
    BlockList& Solved() { return play->GetBlocks(BlockCell::State::Solved); }
    std::shared_ptr<BlockCell> TileAt(int sheet, int row, int col);
    // A tap on the tile view: touchable board tiles only, as the view allows.
    void Tap(int sheet, int row, int col);
    std::vector<int> Ids(const BlockList& tiles) const;

    DataStore* store = nullptr;
    Player* player = nullptr;
    LevelManager* levels = nullptr;
    DeckData* deckData = nullptr;
    DeckManager* deck = nullptr;
    PerkManager* perks = nullptr;
    PerkHint* hint = nullptr;
    PerkShuffle* shuffle = nullptr;
    PerkUndo* undo = nullptr;
    GameManager* game = nullptr;
    GamePlayManager* play = nullptr;
};

}  // namespace testsupport
