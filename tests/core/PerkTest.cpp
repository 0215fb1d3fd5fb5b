#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CoreFixture.hpp"
#include "ui/Strings.hpp"

using namespace testsupport;
using State = BlockCell::State;

namespace {

BlockList Tiles(std::string_view text) {
    BlockList tiles;
    for (auto& t : ParseTiles(text)) {
        auto tile = std::make_shared<BlockCell>();
        tile->SetData(t.sheet, t.id, {float(t.row), float(t.col)});
        tiles.push_back(tile);
    }
    return tiles;
}

std::string Describe(const BlockList& tiles) {
    std::string text;
    for (auto& t : tiles) {
        text += std::to_string(t->SheetNumber()) + ":" + std::to_string(int(t->PositionInSheet().x)) + "," +
                std::to_string(int(t->PositionInSheet().y)) + " ";
    }
    return text;
}

TEST(HintChoice, TargetAndCandidates) {
    // Board ids 0 on sheets 2, 1, 0, 2, 0, 1 (bucket order); id 1 on sheet 0 first.
    const char* board = "0:9,9=1 2:1,1=0 1:1,1=0 0:1,1=0 2:3,3=0 0:3,3=0 1:3,3=0 1:5,5=1 2:5,5=1 3:7,7=2 0:7,7=2 1:7,7=2";
    struct Case {
        const char* deck;
        const char* expected;  // the tiles played, in order
    } cases[] = {
        // empty deck: the first tile of the top sheet (id 2 on sheet 3), the whole triple, top first
        {"", "3:7,7 1:7,7 0:7,7 "},
        // a pair of 0 in the deck: one tile, the lowest 0 (the earlier of the two on sheet 0)
        {"0:8,8=0 0:8,7=1 0:8,6=0", "0:1,1 "},
        // a single 1: two tiles, the topmost and the lowest
        {"0:8,8=1", "2:5,5 0:9,9 "},
        // one each of 1 and 0: the first to reach the deck wins the tie
        {"0:8,8=1 0:8,7=0", "2:5,5 0:9,9 "},
        {"0:8,7=0 0:8,8=1", "2:3,3 0:1,1 "},
        // two of 1 after one 0: the larger count wins
        {"0:8,7=0 0:8,8=1 0:8,6=1", "0:9,9 "},
    };
    for (auto c : cases) {
        EXPECT_EQ(Describe(PerkHint::ChooseTiles(Tiles(board), Tiles(c.deck))), c.expected) << "deck " << c.deck;
    }
    // With six candidates and three needed: the two topmost and the lowest.
    auto six = Tiles("2:1,1=0 1:1,1=0 0:1,1=0 2:3,3=0 0:3,3=0 1:3,3=0");
    EXPECT_EQ(Describe(PerkHint::ChooseTiles(six, {})), "2:3,3 2:1,1 0:1,1 ");
    EXPECT_TRUE(PerkHint::ChooseTiles({}, {}).empty());
}

class PerkTest : public CoreTest {
protected:
    PerkTest() { player->SetUnlockedLevel(5); }
    PerkData& DataOf(PerksType type) { return *perks->GetPerkWithType(type)->Data(); }
};

TEST_F(PerkTest, HintPullsTheWholeTripleATenthOfASecondApart) {
    Play("0:1,1=0 0:1,2=1 0:1,3=1 1:1,1=0 1:3,3=1 2:1,1=0");
    DataOf(PerksType::Hint).SetChargeCount(1);
    ASSERT_TRUE(hint->IsUseable());
    hint->Use();
    EXPECT_EQ(DataOf(PerksType::Hint).ChargeCount(), 0);
    EXPECT_EQ(Describe(Deck()), "2:1,1 ");  // the first tile at once
    engine::Time::SetTimeScale(0.0f);  // the pull waits in game time
    StepSeconds(0.5, 0.05);
    EXPECT_EQ(Deck().size(), 1u);
    engine::Time::SetTimeScale(1.0f);
    Step(0.05);
    EXPECT_EQ(Deck().size(), 1u);
    Step(0.06);
    EXPECT_EQ(Describe(Deck()), "2:1,1 1:1,1 ");
    Step(0.11);
    EXPECT_TRUE(Deck().empty());  // the covered lowest 0 made the match
    EXPECT_EQ(Ids(Solved()), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
}

TEST_F(PerkTest, HintWithAPairInTheDeckTakesTheLowestTileEvenCovered) {
    Play("0:1,1=0 0:5,5=1 0:5,6=2 0:5,7=1 1:1,1=2 0:7,7=0 0:7,8=2 0:9,9=0 0:8,8=1");
    Tap(0, 7, 7);  // A
    Tap(0, 5, 5);  // B
    Tap(0, 9, 9);  // A
    ASSERT_FALSE(TileAt(0, 1, 1)->IsTouchAbleInPuzzle());
    DataOf(PerksType::Hint).SetChargeCount(1);
    hint->Use();
    EXPECT_EQ(Ids(Deck()), (std::vector<int>{1}));
    EXPECT_EQ(Describe(Solved()), "0:7,7 0:9,9 0:1,1 ");
}

TEST_F(PerkTest, HintNeedsTwoFreeSlotsOrAPair) {
    Play("0:1,1=0 0:2,1=0 0:3,1=0 0:1,2=1 0:2,2=1 0:3,2=1 0:1,3=2 0:2,3=2 0:3,3=2 "
         "0:1,4=3 0:2,4=3 0:3,4=3 0:1,5=4 0:2,5=4 0:3,5=4 0:1,6=5 0:2,6=5 0:3,6=5");
    for (int col = 1; col <= 5; ++col) Tap(0, 1, col);
    EXPECT_TRUE(hint->IsUsable());  // 2 free
    Tap(0, 1, 6);
    EXPECT_FALSE(hint->IsUsable());  // 1 free, no pair
    deck->UnlockDeck();
    EXPECT_TRUE(hint->IsUsable());  // 2 free again
    Tap(0, 2, 1);
    EXPECT_TRUE(hint->IsUsable());  // 1 free, and a pair of 0
}

// The player may fill the deck while a hint is still pulling: the lost deck takes no more.
TEST_F(PerkTest, AHintStopsPullingOnceTheLevelIsLost) {
    Play("0:1,1=0 0:2,1=0 0:3,1=0 0:1,2=1 0:2,2=1 0:3,2=1 0:1,3=2 0:2,3=2 0:3,3=2 "
         "0:1,4=3 0:2,4=3 0:3,4=3 0:1,5=4 0:2,5=4 0:3,5=4 0:1,6=5 0:2,6=5 0:3,6=5");
    for (int col = 1; col <= 4; ++col) Tap(0, 1, col);
    DataOf(PerksType::Hint).SetChargeCount(1);
    hint->Use();  // one 0 now, two more 0s to come
    ASSERT_EQ(Deck().size(), 5u);
    Tap(0, 1, 5);
    Tap(0, 1, 6);
    ASSERT_EQ(play->GameState(), StateOfGame::Loss);
    StepSeconds(0.5, 0.05);
    EXPECT_EQ(Deck().size(), 7u);
}

TEST_F(PerkTest, UndoReturnsTheLastTileToItsPlace) {
    Play("0:1,1=0 0:1,2=1 0:1,3=1 1:1,1=0 1:3,3=1 2:1,1=0");
    EXPECT_FALSE(undo->IsUsable());
    Tap(2, 1, 1);
    Tap(0, 1, 3);
    ASSERT_TRUE(TileAt(1, 1, 1)->IsTouchAbleInPuzzle());
    DataOf(PerksType::Undo).SetChargeCount(2);
    undo->Use();
    EXPECT_EQ(Describe(Deck()), "2:1,1 ");
    EXPECT_EQ(TileAt(0, 1, 3)->CurrentState(), State::InPuzzle);
    EXPECT_EQ(Board().back(), TileAt(0, 1, 3));

    StepSeconds(2.1);
    undo->Use();
    EXPECT_TRUE(Deck().empty());
    EXPECT_FALSE(TileAt(1, 1, 1)->IsTouchAbleInPuzzle());  // covered again
    EXPECT_EQ(DataOf(PerksType::Undo).ChargeCount(), 0);
}

TEST_F(PerkTest, PaymentChargesCoinsOrNothing) {
    struct Case {
        int cost, charges, coins;
        bool used;
        int chargesAfter, coinsAfter;
    } cases[] = {
        {100, 0, 99, false, 0, 99},  {100, 0, 100, true, 0, 0}, {100, 2, 500, true, 1, 500},
        {0, 0, 0, true, 0, 0},        {-5, 3, 0, true, 3, 0},    {100, -1, 150, true, -1, 50},
    };
    Play("0:1,1=0 0:1,2=0 0:1,3=0");
    for (auto c : cases) {
        Perk* perk = shuffle;
        DataOf(PerksType::Shuffle).Cost = c.cost;
        DataOf(PerksType::Shuffle).SetChargeCount(c.charges);
        player->SetCoin(c.coins);
        log.Clear();
        perk->Use();
        EXPECT_EQ(perk->IsActive(), c.used) << c.cost << "/" << c.charges << "/" << c.coins;
        EXPECT_EQ(perk->ChargeCount(), c.chargesAfter) << c.cost << "/" << c.charges << "/" << c.coins;
        EXPECT_EQ(player->Coin(), c.coinsAfter) << c.cost << "/" << c.charges << "/" << c.coins;
        bool paid = c.coinsAfter < c.coins;
        EXPECT_EQ(log.Contains("\"Perk_Shuffle_Bought\""), paid);
        EXPECT_EQ(log.Contains(Strings::Get("dialog.no_coin_shop")), !c.used);
        if (paid) {
            EXPECT_EQ(prefs().GetInt("coin", -1), c.coinsAfter);
        }
        StepSeconds(2.1);
        EXPECT_FALSE(perk->IsActive());
    }
}

TEST_F(PerkTest, APerkIsActiveForItsDurationInRealTimeThenSaved) {
    Play("0:1,1=0 0:1,2=0 0:1,3=0");
    std::vector<std::string> seen;
    auto on = PerkManager::OnPerkActived.Subscribe([&](Perk* p) { seen.push_back(std::string("on ") + PerksTypeName(p->Type())); });
    auto off = PerkManager::OnPerkDeActived.Subscribe([&](Perk* p) { seen.push_back(std::string("off ") + PerksTypeName(p->Type())); });
    DataOf(PerksType::Shuffle).SetChargeCount(3);
    prefs().SetInt("Shuffle", 3);
    shuffle->Use();
    shuffle->Use();  // ignored while active
    EXPECT_EQ(shuffle->ChargeCount(), 2);
    EXPECT_EQ(prefs().GetInt("Shuffle", -1), 3);  // the used charge is in memory only

    engine::Time::SetTimeScale(0.0f);  // a paused game clock does not hold the perk
    StepSeconds(1.9);
    EXPECT_TRUE(shuffle->IsActive());
    StepSeconds(0.2);
    EXPECT_FALSE(shuffle->IsActive());
    EXPECT_EQ(prefs().GetInt("Shuffle", -1), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"on Shuffle", "off Shuffle"}));
}

// The activation routine dies with its component; the perk must not stay
// active (and unusable) for the rest of the run.
TEST_F(PerkTest, ADisabledPerkDoesNotStayActive) {
    Play("0:1,1=0 0:1,2=0 0:1,3=0");
    DataOf(PerksType::Shuffle).SetChargeCount(1);
    shuffle->Use();
    ASSERT_TRUE(shuffle->IsActive());
    shuffle->gameObject().SetActive(false);
    EXPECT_FALSE(shuffle->IsActive());
    shuffle->gameObject().SetActive(true);
    StepSeconds(3);
    EXPECT_FALSE(shuffle->IsActive());
}

TEST_F(PerkTest, ChargesLoadSaveAndAnnounce) {
    prefs().SetInt("Undo", 4);
    prefs().SetInt("Hint", -3);
    store->LoadDatas();
    EXPECT_EQ(undo->ChargeCount(), 4);
    EXPECT_EQ(hint->ChargeCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "saved value of \"Hint\" was -3"));
    EXPECT_EQ(shuffle->ChargeCount(), 0);
    EXPECT_TRUE(perks->IsAnyPerkAvailable());
    EXPECT_NE(DataOf(PerksType::Undo).mEncryptChargeCount, 4);  // masked in memory

    std::vector<Perk*> charged;
    auto token = PerkManager::OnPerkCharged.Subscribe([&](Perk* p) { charged.push_back(p); });
    perks->ChargeAPerk(PerksType::Hint, 2);
    EXPECT_EQ(hint->ChargeCount(), 2);
    EXPECT_EQ(charged, (std::vector<Perk*>{hint}));
    EXPECT_EQ(prefs().GetInt("Hint", 99), -3);  // not saved until the next pass
    perks->Save();
    EXPECT_EQ(prefs().GetInt("Hint", 99), 2);
    EXPECT_EQ(prefs().GetInt("Undo", 99), 4);
    EXPECT_EQ(prefs().GetInt("Shuffle", 99), 0);
}

TEST_F(PerkTest, LockAndAvailability) {
    player->SetUnlockedLevel(4);
    EXPECT_TRUE(hint->IsLock());
    player->SetUnlockedLevel(5);
    EXPECT_FALSE(hint->IsLock());
    player->SetCoin(99);
    EXPECT_FALSE(hint->PerkAvaialble());
    player->SetCoin(100);
    EXPECT_TRUE(hint->PerkAvaialble());
    player->SetCoin(0);
    perks->ChargeAPerk(PerksType::Hint, 1);
    EXPECT_TRUE(hint->PerkAvaialble());
    EXPECT_EQ(perks->GetPerkWithType(PerksType::Undo), undo);
    EXPECT_EQ(perks->Perks().size(), 3u);
}

}  // namespace
