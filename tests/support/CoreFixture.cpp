/*
 * Turns layout text into tiles and builds the managers that play them. The constructor fills the
 * world and steps it once, so a test body starts with managers that have already had a frame. Play
 * writes a layout into a catalogue level, starts that level and puts the wanted ids on the dealt
 * tiles; TileAt and Tap then work on the blocks held by the play manager. The pointers set here
 * own nothing and are valid only while the fixture's world lives.
 */
#include "tests/support/CoreFixture.hpp"

#include <set>
#include <sstream>
#include <string>

namespace testsupport {

std::vector<TileSpec> ParseTiles(std::string_view text) {
    std::vector<TileSpec> tiles;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        TileSpec t;
        char colon = 0, comma = 0, eq = 0;
        std::istringstream w(word);
        w >> t.sheet >> colon >> t.row >> comma >> t.col;
        // The id is optional: for "0:3,3" the read of eq fails, eq stays 0 and the id keeps its
        // -1, while "1:3,3=2" gives eq '=' and id 2.
        if (w >> eq) w >> t.id;
        // A bad word fails the test but does not stop the parse, so its tile is still added and
        // the result keeps one entry per word.
        if (colon != ':' || comma != ',' || (eq && eq != '=')) ADD_FAILURE() << "bad tile text " << word;
        tiles.push_back(t);
    }
    return tiles;
}

// Ids are dropped here because a cell holds only sheet and position, row before column; Play puts
// them on the tiles after the deal.
std::vector<CellData> CellsOf(const std::vector<TileSpec>& tiles) {
    std::vector<CellData> cells;
    for (auto& t : tiles) cells.push_back(CellData{t.sheet, {float(t.row), float(t.col)}, true});
    return cells;
}

CoreTest::CoreTest(int levelCount) {
    auto& w = world();
    auto& storeObject = w.CreateObject("DataStore");
    auto& playerObject = w.CreateObject("Player");
    auto& levelObject = w.CreateObject("LevelManager");
    auto& deckObject = w.CreateObject("DeckManager");
    auto& perkObject = w.CreateObject("PerkManager");
    store = &storeObject.AddComponentWith<DataStore>([&](DataStore& s) {
        s.Nodes = {DataClientInfo(&playerObject), DataClientInfo(&levelObject), DataClientInfo(&perkObject)};
    });
    player = &playerObject.AddComponent<Player>();
    levels = &levelObject.AddComponentWith<LevelManager>([&](LevelManager& m) {
        for (int i = 0; i < levelCount; ++i) {
            auto level = std::make_shared<NormalLevel>();
            // Each level starts as the same three tiles of one type, so a test can start a level
            // it never gave a layout.
            level->SetCellsAndTypeNumber(CellsOf(ParseTiles("0:1,1 0:1,2 0:1,3")), 1);
            m.CrossLevels.push_back(level);
        }
    });
    deckData = &deckObject.AddComponent<DeckData>();
    deck = &deckObject.AddComponent<DeckManager>();
    perks = &perkObject.AddComponentWith<PerkManager>([](PerkManager& m) {
        m.PerksData = {PerkData{PerksType::Hint, "hint", 100, 2.0f, 5, SecureInt::Zero},
                       PerkData{PerksType::Shuffle, "shuffle", 100, 2.0f, 5, SecureInt::Zero},
                       PerkData{PerksType::Undo, "undo", 100, 2.0f, 5, SecureInt::Zero}};
    });
    hint = &w.CreateObject("Hint", &perkObject).AddComponent<PerkHint>();
    shuffle = &w.CreateObject("Shuffle", &perkObject).AddComponent<PerkShuffle>();
    undo = &w.CreateObject("Undo", &perkObject).AddComponent<PerkUndo>();
    game = &w.CreateObject("GameManager").AddComponent<GameManager>();
    play = &w.CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
    Step();  // the first frame: load pass, numbering, game start
}

// Replaces the cells of the level object in place, so pointers to that level taken earlier stay
// good.
std::shared_ptr<NormalLevel> CoreTest::SetLayout(int levelNumber, std::string_view text, int types) {
    auto tiles = ParseTiles(text);
    if (types == 0) {
        std::set<int> ids;
        for (auto& t : tiles) ids.insert(t.id);
        // "0:3,3=0 0:3,4=0 1:3,3=1" has the ids {0, 1} and gives 2 types. Tiles without an id
        // share -1 and count as one type, and the floor of 1 covers an empty text.
        types = std::max<int>(1, static_cast<int>(ids.size()));
    }
    // Level numbers start at 1. Number 0 wraps to a huge index, and at() throws for it as for any
    // number past the catalogue.
    auto& level = levels->CrossLevels.at(static_cast<std::size_t>(levelNumber - 1));
    level->SetCellsAndTypeNumber(CellsOf(tiles), types);
    return level;
}

void CoreTest::Play(std::string_view text, int levelNumber) {
    auto level = SetLayout(levelNumber, text);
    game->SetSelectedLevel(level.get());
    play->StartTheGame();
    auto tiles = ParseTiles(text);
    // Ids are matched to tiles by index below, so a board of another size must end Play before the
    // loop.
    ASSERT_EQ(Board().size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // A tile with no id in the text keeps the one it got in the deal.
        if (tiles[i].id >= 0) Board()[i]->SetID(tiles[i].id);
    }
}

// Searches the tiles of every state, not just the board, so Tap has to check the state for itself.
std::shared_ptr<BlockCell> CoreTest::TileAt(int sheet, int row, int col) {
    for (auto& bucket : play->AllBlocks()) {
        for (auto& tile : bucket.second) {
            if (tile->SheetNumber() == sheet && BlockCell::SamePosition(tile->PositionInSheet(), {float(row), float(col)}))
                return tile;
        }
    }
    ADD_FAILURE() << "no tile at " << sheet << ":" << row << "," << col;
    return nullptr;
}

void CoreTest::Tap(int sheet, int row, int col) {
    auto tile = TileAt(sheet, row, col);
    // TileAt has already reported a missing tile; this check keeps the null pointer from being
    // used below. A failed check leaves only Tap, and the test body goes on.
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->CurrentState(), BlockCell::State::InPuzzle);
    ASSERT_TRUE(tile->IsTouchAbleInPuzzle()) << "tile " << sheet << ":" << row << "," << col << " is covered";
    play->ChangeBlockState(tile, BlockCell::State::InDeck);
}

std::vector<int> CoreTest::Ids(const BlockList& tiles) const {
    std::vector<int> ids;
    for (auto& t : tiles) ids.push_back(t->Id());
    return ids;
}

}  // namespace testsupport
