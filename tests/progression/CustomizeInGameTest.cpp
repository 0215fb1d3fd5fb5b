/*
 * Boots the whole game, chooses a tile set and a board through the customisation manager, and
 * compares what the level view draws with the items chosen. The board picture is read straight
 * after the purchase, the tiles after a new deal. Everything is then checked again on a second
 * boot over the same preferences.
 */
#include <gtest/gtest.h>

#include "core/BlockSignData.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/ui/Components.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"
#include "tests/core/LevelViewFixture.hpp"

namespace {

using State = BlockCell::State;

// The looks chosen reach the board the player sees, and stay chosen after a restart.
class CustomizeInGameTest : public testsupport::LevelViewTest {
protected:
    bool EveryTileDrawnFrom(const std::string& set) {
        const auto& board = GamePlayManager::Instance()->GetBlocks(State::InPuzzle);
        // An empty board counts as a failure; otherwise a level that dealt nothing would pass.
        if (board.empty()) return false;
        for (const auto& tile : board) {
            // rfind from position 0 tests for a prefix, so "faces/fruits/00" matches the set
            // "fruits".
            if (tile->IdIcon().rfind("faces/" + set + "/", 0) != 0) return false;
        }
        return true;
    }
    std::string BoardPicture() { return UIGamePanel::Instance()->BoardImage->picture; }
};

TEST_F(CustomizeInGameTest, TheChosenFaceAndBoardShowInTheLevelAndAfterARestart) {
    Boot();
    auto* customise = CustomizeManager::Instance();
    ASSERT_NE(customise, nullptr);
    EXPECT_TRUE(EveryTileDrawnFrom("fruits"));
    EXPECT_EQ(BoardPicture(), customise->Boards[0]->Background);

    // The free colour-blind-safe set, and a board bought on the way.
    BlockFace& shapes = *customise->Blocks[1];
    ASSERT_TRUE(shapes.ReadableWithoutColour);
    customise->EquipeAcustome(shapes, false);
    EXPECT_EQ(BlockSignData::Instance()->CurrentSignPack()->Name, "shapes");
    BoardBackground& lagoon = *customise->Boards[2];
    // Buy refuses when level or coins fall short, so both are raised first.
    Player::Instance()->ChangeUnlockLevel(lagoon.UnlockLevel);
    Player::Instance()->AddCoin(lagoon.CoinCost, false);
    ASSERT_TRUE(lagoon.Buy());
    EXPECT_EQ(BoardPicture(), lagoon.Background) << "the panel follows the equip at once";
    Play(Grid(0, 3, 3), 3);
    EXPECT_TRUE(EveryTileDrawnFrom("shapes")) << "a new deal is drawn with the chosen set";
    // Stored before the root goes, because the second boot has only the preferences to read.
    root->dataStore()->SaveDatas();

    root.reset();
    prefs().SetInt("play", 2);  // a later launch: the menu opens, not level 1
    Boot();
    // Fetched again because the second boot builds its own manager.
    customise = CustomizeManager::Instance();
    EXPECT_EQ(customise->CurrentBlockFace(), customise->Blocks[1].get());
    EXPECT_EQ(BlockSignData::Instance()->CurrentSignPack()->Name, "shapes") << "worn again at the next start";
    Play(Grid(0, 3, 3), 3);
    EXPECT_TRUE(EveryTileDrawnFrom("shapes"));
    EXPECT_EQ(BoardPicture(), customise->Boards[2]->Background);
}

}  // namespace
