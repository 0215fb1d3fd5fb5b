/*
 * Drives a booted level with taps, perks and state changes, and compares what the screen shows
 * with what the rules hold. The rules act at the tap, so a tile's state changes at once, while the
 * deck view queues the new arrangement, flies a copy of the tile and redraws the row when it
 * lands. Many checks therefore come in pairs, one straight after the tap and one after time has
 * been stepped, and moving a step between them changes what is tested. Picture ids are taken from
 * the dealt level, so the tests rely on grouping and not on particular pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DestroyingBlock.hpp"
#include "core/GUIDeckSlot.hpp"
#include "core/GUIPuzzleSheet.hpp"
#include "core/GamePlayManager.hpp"
#include "core/PerkManager.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "core/UIFlyingCell.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/FxManager.hpp"
#include "tests/core/LevelViewFixture.hpp"
#include "ui/Pool.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/UIItemDropedManager.hpp"

namespace {

using State = BlockCell::State;
using engine::Vector2;

// Half a unit of slack on each axis absorbs rounding in the layout sums.
void ExpectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.5f) << what;
    EXPECT_NEAR(a.y, b.y, 0.5f) << what;
}

class PuzzleViewTest : public testsupport::LevelViewTest {
protected:
    // The flying copies carrying this tile now.
    std::vector<UIFlyingCell*> FlightsOf(const std::shared_ptr<BlockCell>& tile) {
        std::vector<UIFlyingCell*> all, flying;
        engine::ui::FindAllInChildren(UIItemDropedManager::Instance()->gameObject(), all);
        for (auto* f : all) {
            // Copies that are not in flight can also sit under the manager, so both the flying
            // flag and the carried tile are checked.
            if (f->Flying() && f->Block() == tile) flying.push_back(f);
        }
        return flying;
    }
    UIDeck& Deck() { return *UIDeck::Instance(); }
};

TEST_F(PuzzleViewTest, LevelOneIsDealtCentredAndEveryTileShowsItsFace) {
    Boot();
    auto* panel = UIGamePanel::Instance();
    ASSERT_EQ(panel->AvailablePuzzles().size(), 1u);
    const auto& board = GamePlayManager::Instance()->GetBlocks(State::InPuzzle);
    ASSERT_EQ(board.size(), 9u);
    Vector2 sum{};
    for (const auto& tile : board) {
        UIBlock* view = View(*tile);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Cell, tile);
        EXPECT_TRUE(view->Icon->gameObject().activeInHierarchy());
        EXPECT_EQ(view->Icon->picture, tile->IdIcon());
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(view->Icon->picture.rfind("faces/", 0), 0u) << "a generated face";
        const Vector2 c = UIDropItem::WorldCenter(view->gameObject());
        // Adds up the centres of the nine tiles; dividing by nine below gives the middle of the
        // layout.
        sum = {sum.x + c.x, sum.y + c.y};
    }
    // The tiles' middle is the board's middle.
    const Vector2 middle = UIDropItem::WorldCenter(*engine::ui::FindPath(root->world(), "GameUI/Panels/Game/Board"));
    ExpectNear({sum.x / 9, sum.y / 9}, middle, "board centred");
}

TEST_F(PuzzleViewTest, ATapFliesTheTileIntoItsGroupedSlot) {
    Boot();
    auto ids = Pictures();
    ASSERT_EQ(ids.size(), 3u);
    const int a = ids[0], b = ids[1], c = ids[2];
    TapPicture(a);
    TapPicture(b);
    StepSeconds(0.6);
    // The row has eight entries, and -1 marks a slot that shows nothing.
    ASSERT_EQ(Row(), (std::vector<int>{a, b, -1, -1, -1, -1, -1, -1}));

    // A new picture lands after the groups: slot 2.
    auto third = TapPicture(c);
    // Has to be read before time moves on, because FlightsOf finds nothing once the tile has
    // landed.
    ExpectNear({FlightsOf(third)[0]->Destination().x, FlightsOf(third)[0]->Destination().y}, Deck().SlotPosition(2),
               "a new picture after the groups");
    StepSeconds(0.6);
    EXPECT_EQ(Row(), (std::vector<int>{a, b, c, -1, -1, -1, -1, -1}));

    // A second A lands beside the first, and B and C move on.
    auto tile = TapPicture(a);
    EXPECT_EQ(tile->CurrentState(), State::InDeck) << "the move happens at the tap";
    EXPECT_EQ(View(*tile)->Cell, nullptr) << "its board cell empties at once";
    auto flights = FlightsOf(tile);
    ASSERT_EQ(flights.size(), 1u);
    ExpectNear({flights[0]->Destination().x, flights[0]->Destination().y}, Deck().SlotPosition(1), "aimed at slot 1");
    StepFrames(3);
    EXPECT_EQ(Row()[1], b) << "the row keeps its arrangement until the tile lands";
    auto* slot2 = Deck().Slots()[2]->BlockLayout->GetComponent<engine::ui::RectTransform>();
    // The resting place is noted before the landing, so that the glide can be measured against it.
    const float rest = slot2->anchoredPosition.x;
    // Stops at the first frame where slot 1 shows the new A, since the glide is widest then. The
    // limit of 120 steps keeps a tile that never lands from hanging the test.
    for (int i = 0; i < 120 && Row()[1] != a; ++i) Step();
    EXPECT_EQ(Row(), (std::vector<int>{a, a, b, c, -1, -1, -1, -1}));
    // From where slot 1 is (the row reads from the right, slot 1 is right of slot 2).
    const float towardsSlot1 = Deck().SlotPosition(1).x > Deck().SlotPosition(2).x ? 1.0f : -1.0f;
    // Slot 2 already holds B here, but its content is still drawn more than 60 units towards slot
    // 1. Multiplying by the direction keeps the check valid whichever way the row reads.
    EXPECT_GT((slot2->anchoredPosition.x - rest) * towardsSlot1, 60.0f) << "B glides on from slot 1";
    StepSeconds(0.6);
    // Compared exactly, because a leftover offset would add up over later moves.
    EXPECT_EQ(slot2->anchoredPosition.x, rest);
    EXPECT_TRUE(FlightsOf(tile).empty());
    EXPECT_GE(Played("sounds/FlyCell"), 4);
}

TEST_F(PuzzleViewTest, QuickTapsLandInTheirGroupedPlacesInOrder) {
    Boot();
    auto ids = Pictures();
    const int a = ids[0], b = ids[1];
    // Three taps within one frame: each arrangement builds on the one before.
    auto first = TapPicture(a);
    // Read while no frame has passed since the tap, as the place where the first sparkle belongs.
    const Vector2 tapped = UIDropItem::WorldCenter(View(*first)->gameObject());
    TapPicture(b);
    TapPicture(a);
    // Each tap sparkles where its tile was.
    std::vector<ParticleFX*> effects;
    engine::ui::FindAllInChildren(FxManager::Instance()->gameObject(), effects);
    std::vector<Vector2> shines;
    for (auto* fx : effects) {
        // Inactive effects and those of other kinds are skipped, which leaves the sparkles of
        // these three taps.
        if (fx->gameObject().activeSelf() && fx->gameObject().name() == "CellShine(Clone)") {
            shines.push_back(fx->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition);
        }
    }
    ASSERT_EQ(shines.size(), 3u);
    // Effects are placed in their own layer, so the world position is converted before comparing.
    // Using shines[0] for the first tap relies on effects being found in the order they were
    // started.
    const auto at = FxManager::Instance()->AtWorld(tapped);
    ExpectNear(shines[0], {at.x, at.y}, "the first sparkle on the first tile");
    // There is one waiting arrangement per tap that has not landed. The third one reserves three
    // tiles because it builds on the two before it, and the list is empty once they have all
    // landed.
    EXPECT_EQ(Deck().SetedBlocks().size(), 3u);
    EXPECT_EQ(Row(), (std::vector<int>(8, -1))) << "nothing has landed yet";
    ExpectNear({Deck().SetedBlocks()[2].reservedBlocks().size() * 1.0f, 0}, {3, 0}, "three tiles reserved");
    StepSeconds(0.6);
    EXPECT_EQ(Row(), (std::vector<int>{a, a, b, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(Deck().SetedBlocks().empty());
}

TEST_F(PuzzleViewTest, ATripleLeavesWithItsEffectsAndTheRowClosesUp) {
    Boot();
    auto ids = Pictures();
    const int a = ids[0], b = ids[1];
    TapPicture(a);
    TapPicture(b);
    TapPicture(a);
    StepSeconds(0.6);
    // Taken before the match so that the bursts can be compared with the slots the triple stood
    // in.
    const Vector2 slots[3] = {Deck().SlotPosition(0), Deck().SlotPosition(1), Deck().SlotPosition(2)};
    const int matchesBefore = Played("sounds/MatchSound");
    auto last = TapPicture(a);
    EXPECT_EQ(last->CurrentState(), State::Solved) << "the rules matched it at the tap";
    // The three tiles leave the rules at once, but they stay listed in the waiting arrangement so
    // the view can still show them breaking.
    ASSERT_EQ(Deck().SetedBlocks().size(), 1u);
    EXPECT_EQ(Deck().SetedBlocks()[0].SolvedBlocks().size(), 3u);
    EXPECT_EQ(Row()[2], b) << "still the old row while the third A flies";
    // Long enough for the third A to land and short enough for the bursts to be still active when
    // they are collected below.
    StepSeconds(0.4);
    EXPECT_EQ(Row(), (std::vector<int>{b, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Played("sounds/MatchSound"), matchesBefore + 1);
    // One breaking tile per matched tile, where each stood, showing its face.
    std::vector<DestroyingBlock*> bursts;
    engine::ui::FindAllInChildren(FxManager::Instance()->gameObject(), bursts);
    std::vector<Vector2> at;
    for (auto* burst : bursts) {
        if (!burst->gameObject().activeSelf() || burst->gameObject().name() != "DestroyingCell(Clone)") continue;
        EXPECT_EQ(burst->Icon->picture, last->IdIcon());
        auto p = burst->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition;
        at.push_back(p);
    }
    ASSERT_EQ(at.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The triple breaks at slots 0, 1 and 2, although slot 2 showed B until the landing: the
        // third A pushes B aside first.
        auto expected = FxManager::Instance()->AtWorld(slots[i]);
        ExpectNear(at[static_cast<std::size_t>(i)], {expected.x, expected.y}, "burst at its slot");
    }
}

TEST_F(PuzzleViewTest, UndoFliesTheLastTileBackToItsCell) {
    Boot();
    auto ids = Pictures();
    auto first = TapPicture(ids[0]);
    auto second = TapPicture(ids[1]);
    StepSeconds(0.6);
    // The view is looked up while the tile is in the deck, to show that undo returns it to this
    // same cell.
    UIBlock* home = View(*second);
    ASSERT_EQ(home->Cell, nullptr);
    const Vector2 slot = Deck().SlotPosition(1);

    // A charge pays for the use, so the test does not depend on the player's coins.
    PerkManager::Instance()->ChargeAPerk(PerksType::Undo, 1);
    PerkManager::Instance()->GetPerkWithType(PerksType::Undo)->Use();
    EXPECT_EQ(second->CurrentState(), State::InPuzzle);
    // Unlike a tap, which redraws the row at the landing, undo redraws it before the flight ends.
    EXPECT_EQ(Row(), (std::vector<int>{ids[0], -1, -1, -1, -1, -1, -1, -1})) << "the row closes the gap at once";
    auto flights = FlightsOf(second);
    ASSERT_EQ(flights.size(), 1u);
    ExpectNear({flights[0]->Destination().x, flights[0]->Destination().y}, UIDropItem::WorldCenter(home->gameObject()),
               "aimed at its board cell");
    // One frame lets the copy set off, so the distance below allows for a first stretch already
    // flown.
    StepFrames(1);
    const Vector2 left = UIDropItem::WorldCenter(flights[0]->gameObject());
    EXPECT_LT(std::hypot(left.x - slot.x, left.y - slot.y), 120.0f) << "it leaves from its slot";
    StepSeconds(0.6);
    EXPECT_EQ(home->Cell, second) << "its cell shows it again";
    EXPECT_TRUE(home->Icon->gameObject().activeInHierarchy());
    // Only red is compared, which is enough as long as the touchable and covered tints differ in
    // it.
    EXPECT_EQ(home->Icon->color.r, UIBlock::kTouchable.r);
    EXPECT_EQ(first->CurrentState(), State::InDeck);
}

TEST_F(PuzzleViewTest, ACoveredOrAlreadyMovedTileIgnoresTaps) {
    Boot();
    std::shared_ptr<BlockCell> covered = PlayACoveredLayout();
    ASSERT_NE(covered, nullptr);
    UIBlock* coveredView = View(*covered);
    EXPECT_EQ(coveredView->Icon->color.r, UIBlock::kCovered.r) << "a covered tile is grey";
    // Called on the view itself, so the refusal has to come from the click handling and the rules,
    // not from the way a press is delivered.
    coveredView->On_Click();
    EXPECT_EQ(covered->CurrentState(), State::InPuzzle);
    EXPECT_TRUE(Deck().SetedBlocks().empty());

    std::shared_ptr<BlockCell> top;
    for (const auto& tile : GamePlayManager::Instance()->GetBlocks(State::InPuzzle)) {
        // The tile on sheet 1 lies over the covered one, so taking it away is what should light
        // that one up.
        if (tile->SheetNumber() == 1) top = tile;
    }
    UIBlock* topView = View(*top);
    ASSERT_TRUE(Tap(top));
    // Its view is empty now; pressing it again, or showing the moved tile on it and pressing, does nothing.
    topView->On_Click();
    topView->MakeAvailable(top);
    topView->On_Click();
    // The count stays at one, so a repeated press neither moves the tile again nor queues a second
    // arrangement.
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(State::InDeck).size(), 1u);
    EXPECT_EQ(Deck().SetedBlocks().size(), 1u);
    // Takes back the MakeAvailable above, so the view is empty again before the frames run.
    topView->Clear();
    StepSeconds(0.6);
    // The tiles it covered light up.
    EXPECT_EQ(coveredView->Icon->color.r, UIBlock::kTouchable.r);
}

TEST_F(PuzzleViewTest, ThePausedBoardIsHiddenAndIgnoresTaps) {
    Boot();
    auto tile = Touchable(Pictures()[0]);
    auto* game = GamePlayManager::Instance();
    game->ChangeGameState(StateOfGame::Pause);
    auto* group = UIGamePanel::Instance()->PuzzlesParent->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_EQ(group->alpha, 0.0f);
    // Here the press does not get through at all, unlike one on a covered tile, which arrives and
    // is then refused.
    EXPECT_FALSE(Tap(tile));
    EXPECT_EQ(tile->CurrentState(), State::InPuzzle);
    game->ChangeGameState(StateOfGame::Game);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(Tap(tile));
    EXPECT_EQ(tile->CurrentState(), State::InDeck);
}

TEST_F(PuzzleViewTest, MakeAPuzzleCentresTheEvenSheetsAndSizesEachGrid) {
    Boot();
    // Sheet 0 on rows and columns 1 to 3; sheets 1 and 2 above its corner.
    auto cells = Grid(0, 3, 3);
    for (auto c : Grid(1, 1, 3)) cells.push_back(c);
    for (auto c : Grid(2, 1, 3)) cells.push_back(c);
    Play(cells, 3);
    auto* panel = UIGamePanel::Instance();
    // A cell is 110 wide, twice the half cell checked below. The 9 x 9 grid has its middle at
    // column 5 and the tiles have theirs at column 2, so the board moves 3 x 110 = 330. Rows give
    // the same distance, with the sign turned because y points up here.
    ExpectNear(panel->BoardOffset(), {330, -330}, "the designers' offset (y up)");
    ExpectNear(panel->PuzzlesParent->GetComponent<engine::ui::RectTransform>()->anchoredPosition, {330, 330},
               "the node, y down");
    ASSERT_EQ(panel->AvailablePuzzles().size(), 3u);
    EXPECT_EQ(panel->AvailablePuzzles()[0]->Cells().size(), 81u);
    // Odd sheets have 8 x 8 cells against 9 x 9 on even ones, as they sit between the even cells.
    EXPECT_EQ(panel->AvailablePuzzles()[1]->Cells().size(), 64u);
    EXPECT_EQ(panel->AvailablePuzzles()[2]->Cells().size(), 81u);
    // Positions are row first and count from 1, while the list counts from 0. Index 9 is 9 / 9 + 1
    // = row 2 and 9 % 9 + 1 = column 1.
    ExpectNear(panel->AvailablePuzzles()[2]->Cells()[9]->Position, {2, 1}, "cell 10 of a 9 x 9 grid");
    // The middle of the occupied block sits on the board's middle, and an odd
    // sheet's cell sits half a cell right of and below the even one.
    const Vector2 board = UIDropItem::WorldCenter(*engine::ui::FindPath(root->world(), "GameUI/Panels/Game/Board"));
    auto* sheet0 = panel->AvailablePuzzles()[0];
    // Index 1 * 9 + 1 = 10 is row 2, column 2, the centre of the 3 x 3 block.
    const Vector2 middle = UIDropItem::WorldCenter(sheet0->Cells()[1 * 9 + 1]->gameObject());
    ExpectNear(middle, board, "row 2, column 2 in the middle");
    const Vector2 odd = UIDropItem::WorldCenter(panel->AvailablePuzzles()[1]->Cells()[0]->gameObject());
    const Vector2 even = UIDropItem::WorldCenter(sheet0->Cells()[0]->gameObject());
    ExpectNear(odd, {even.x + 55, even.y + 55}, "odd sheets sit half a cell off");
}

TEST_F(PuzzleViewTest, ShowingAShownBoardSlidesItOutTopFirstAndInAgain) {
    Boot();
    auto cells = Grid(0, 3, 3);
    for (auto c : Grid(1, 1, 3)) cells.push_back(c);
    for (auto c : Grid(2, 1, 3)) cells.push_back(c);
    Play(cells, 3);
    auto* panel = UIGamePanel::Instance();
    // The count is taken after the deal, because showing the level can already have played this
    // sound.
    const int swipes = Played("sounds/PuzzleSwipe");
    panel->ShowPuzzles(true, true);
    // The top sheet leaves first, to the right; then sheet 1 downwards.
    auto* top = panel->AvailablePuzzles()[2]->gameObject().GetComponent<engine::ui::RectTransform>();
    auto* middle = panel->AvailablePuzzles()[1]->gameObject().GetComponent<engine::ui::RectTransform>();
    StepFrames(4);
    EXPECT_GT(top->anchoredPosition.x, 0.0f);
    // The top sheet moves only sideways, so its y must not change at all.
    EXPECT_EQ(top->anchoredPosition.y, 0.0f);
    // The sheets start one after another, so sheet 1 is checked a little later than the top one.
    StepSeconds(0.12);
    EXPECT_GT(middle->anchoredPosition.y, 0.0f) << "Botton is down the screen";
    StepSeconds(3.0);
    // Three sheets going out and three coming in make six sounds.
    EXPECT_EQ(Played("sounds/PuzzleSwipe"), swipes + 6);
    for (auto* sheet : panel->AvailablePuzzles()) {
        EXPECT_TRUE(sheet->gameObject().activeSelf());
        // Each sheet must end exactly where it started, or its tiles would no longer line up with
        // the other sheets.
        ExpectNear(sheet->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition, {0, 0}, "at rest");
    }
}

}  // namespace
