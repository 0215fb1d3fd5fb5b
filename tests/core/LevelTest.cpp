/*
 * Checks the rules of a single level record on bare NormalLevel objects, and the rules of the
 * level list through the managers that the core fixture builds. The record tests set a count or a
 * layout and read the derived answers back. The list tests depend on order: preferences are
 * seeded, then loaded, then edited through the list, and only then saved and read again. The
 * progression tests move the player's unlocked level and look at which level the game holds as
 * current.
 */
#include <gtest/gtest.h>

#include "core/GameRules.hpp"
#include "core/NormalLevel.hpp"
#include "tests/support/CoreFixture.hpp"
#include "ui/Strings.hpp"

using namespace testsupport;

namespace {

class LevelTest : public CoreTest {};

// The unlocked level splits the list: lower numbers are passed, higher ones locked, and the level
// itself is neither. With 5 unlocked, 4 is passed, 5 is open and 6 is locked.
TEST_F(LevelTest, LockedAndPassedAroundTheUnlockedLevel) {
    player->SetUnlockedLevel(5);
    struct Case {
        int number;
        bool locked, passed;
    } cases[] = {{4, false, true}, {5, false, false}, {6, true, false}, {1, false, true}};
    for (auto c : cases) {
        NormalLevel level;
        level.SetLevelNumber(c.number);
        EXPECT_EQ(level.IsLock(), c.locked) << c.number;
        EXPECT_EQ(level.IsPassed(), c.passed) << c.number;
    }
    NormalLevel level;
    level.SetLevelNumber(12);
    EXPECT_EQ(level.Name(), Strings::Format("level.name", {"12"}));
}

TEST(LevelRecord, StarsClampAndAreCashedOnce) {
    NormalLevel level;
    level.SetStarCount(7);
    EXPECT_EQ(level.StarNumber(), 3);
    level.SetStarCount(-1);
    EXPECT_EQ(level.StarNumber(), 0);

    // The cases share one record and run in order from a claimed count of 1. Converting 1 or 0 is
    // refused because neither exceeds it, 2 raises it to 2, 5 is accepted but stored as 3, and the
    // final 3 is refused because the count is already there.
    level.SetStarClaimed(1);
    struct Case {
        int convert;
        bool accepted;
        int claimedAfter;
    } cases[] = {{1, false, 1}, {0, false, 1}, {2, true, 2}, {5, true, 3}, {3, false, 3}};
    for (auto c : cases) {
        EXPECT_EQ(level.ConvertStarToCoin(c.convert), c.accepted) << c.convert;
        EXPECT_EQ(level.ClaimedStarNumber(), c.claimedAfter) << c.convert;
    }
    EXPECT_EQ(level.GetStarCoinAmount(0), 0);
    // The amount is per star, not a running total: the third star gives 5, not 15.
    for (int star : {1, 2, 3}) EXPECT_EQ(level.GetStarCoinAmount(star), 5);
}

TEST(LevelRecord, IsCorrectRulesAndSheetGroups) {
    // A layout lists cells as sheet:x,y. The ten-cell case fails since threes leave one cell over,
    // and the case that starts on sheet 1 passes because the order of sheets in the list does not
    // matter.
    struct Case {
        const char* layout;
        int types;
        bool correct;
        bool sheetMissing;
    } cases[] = {
        {"0:1,1 0:1,2 0:1,3", 1, true, false},
        {"0:1,1 0:1,2 2:1,3", 1, false, true},  // sheet 1 empty
        {"0:1,1 0:1,2 0:1,3 0:2,1 0:2,2 0:2,3 0:3,1 0:3,2 0:3,3", 0, false, false},
        {"0:1,1 0:1,2 0:1,3 0:2,1 0:2,2 0:2,3 0:3,1 0:3,2 0:3,3 0:4,4", 4, false, false},
        {"0:1,1 0:1,2 0:1,3", -2, false, false},
        {"1:1,1 0:1,2 1:1,3", 1, true, false},
        {"0:1,1 0:1,2 2000000000:1,3", 1, false, true},  // answered without a group per sheet
    };
    for (auto c : cases) {
        NormalLevel level;
        level.SetCellsAndTypeNumber(CellsOf(ParseTiles(c.layout)), c.types);
        EXPECT_EQ(level.IsCorrect(), c.correct) << c.layout << " types " << c.types;
        EXPECT_EQ(level.HasSheetWithouCells(), c.sheetMissing) << c.layout;
    }
    NormalLevel empty;
    EXPECT_FALSE(empty.HasCells());
    EXPECT_FALSE(empty.IsCorrect());
    EXPECT_TRUE(empty.ArrngedCells().empty());

    NormalLevel level;
    // The input mixes the sheets to show that grouping goes by sheet index: group 0 gets (1,2) and
    // (3,3), group 1 gets (1,1) and (2,1).
    level.SetCellsAndTypeNumber(CellsOf(ParseTiles("1:1,1 0:1,2 1:2,1 0:3,3")), 1);
    auto sheets = level.ArrngedCells();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].size(), 2u);
    ASSERT_EQ(sheets[1].size(), 2u);
    EXPECT_EQ(sheets[1][1].Pos, (engine::Vector2{2, 1}));  // layout order inside a sheet
}

// Keys count from zero while level numbers count from one, so StarOfLevel11 belongs to level 12.
TEST_F(LevelTest, StarsLoadClampedByListIndexAndOnlyPlayedLevelsOwnKeys) {
    prefs().SetInt("StarOfLevel0", 7);
    prefs().SetInt("ClaimedStarOfLevel0", 2);
    prefs().SetInt("StarOfLevel1", -2);
    prefs().SetInt("StarOfLevel11", 1);
    // What earlier builds wrote for every level, played or not.
    prefs().SetInt("StarOfLevel6", 0);
    prefs().SetInt("ClaimedStarOfLevel6", 0);
    store->LoadDatas();
    EXPECT_EQ(levels->CrossLevels[0]->StarNumber(), 3);
    EXPECT_EQ(levels->CrossLevels[0]->ClaimedStarNumber(), 2);
    EXPECT_EQ(levels->CrossLevels[1]->StarNumber(), 0);
    EXPECT_EQ(levels->CrossLevels[11]->StarNumber(), 1);
    EXPECT_EQ(levels->CrossLevels[11]->LevelNumber, 12);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"StarOfLevel0\" was 7")) << "a clamped value is logged";

    levels->CrossLevels[4]->SetStarCount(2);
    levels->Save();
    EXPECT_EQ(prefs().GetInt("StarOfLevel4", -1), 2);
    // The clamped 3 replaces the stored 7, so the next load finds a value in range.
    EXPECT_EQ(prefs().GetInt("StarOfLevel0", -1), 3);
    EXPECT_EQ(prefs().GetInt("StarOfLevel11", -1), 1);
    EXPECT_FALSE(prefs().HasKey("ClaimedStarOfLevel11")) << "nothing cashed, nothing written";
    // Index 1 was seeded with -2 and index 6 with zeros, so the save has to remove keys that
    // exist, not just skip writing them. Indexes 7 and 10 had none to begin with.
    for (int i : {1, 6, 7, 10}) {
        EXPECT_FALSE(prefs().HasKey("StarOfLevel" + std::to_string(i))) << i;
        EXPECT_FALSE(prefs().HasKey("ClaimedStarOfLevel" + std::to_string(i))) << i;
    }
    // Earned stars count, cashed or not.
    EXPECT_EQ(levels->ClaimedStars(), 3 + 2 + 1);
    // Twelve levels at three stars each.
    EXPECT_EQ(levels->AvailableStars(), 36);
}

// A full catalogue with three levels played: the save pass writes their keys
// and no others (every level wrote two keys before, 4,240 for the main list).
class FullCatalogueTest : public CoreTest {
protected:
    FullCatalogueTest() : CoreTest(GameRules::kMaxLevel) {}
};

TEST_F(FullCatalogueTest, ASavePassWritesOnlyThePlayedLevels) {
    store->LoadDatas();
    // Counted after the load, so keys written while loading do not add to the difference.
    const std::size_t keysBefore = prefs().KeyCount();
    for (int i : {0, 1, 2}) {
        // The three levels earn 3, 2 and 1 stars and cash them all, so both keys of each hold a
        // non-zero value: six keys in total.
        levels->CrossLevels[static_cast<std::size_t>(i)]->SetStarCount(3 - i);
        levels->CrossLevels[static_cast<std::size_t>(i)]->ConvertStarToCoin(3 - i);
    }
    store->SaveDatas();
    std::size_t levelKeys = 0;
    for (int i = 0; i < GameRules::kMaxLevel; ++i) {
        levelKeys += prefs().HasKey("StarOfLevel" + std::to_string(i));
        levelKeys += prefs().HasKey("ClaimedStarOfLevel" + std::to_string(i));
    }
    EXPECT_EQ(levelKeys, 6u);
    // The margin of 40 leaves room for keys that are not about levels, yet is far below two keys
    // for each level.
    EXPECT_LT(prefs().KeyCount(), keysBefore + 40) << "the save pass wrote keys for unplayed levels";
}

TEST_F(LevelTest, GameStartMakesTheUnlockedLevelCurrent) {
    ASSERT_NE(game->CurrentLevel(), nullptr);
    EXPECT_EQ(game->CurrentLevel()->LevelNumber, 1);
    player->SetUnlockedLevel(7);
    GameManager::OnGameStarted.Invoke();
    EXPECT_EQ(game->CurrentLevel()->LevelNumber, 7);
}

TEST_F(LevelTest, UnlockingClampsAndLoadsTheHighestUnlockedLevel) {
    player->SetUnlockedLevel(6);
    // A number below the current progress takes nothing back: 6 stays unlocked, and it is level 6
    // that gets loaded.
    levels->UnlockLevelChange(0);
    EXPECT_EQ(player->UnlockedLevel(), 6);
    EXPECT_EQ(game->CurrentLevel()->LevelNumber, 6);

    levels->UnlockNextLevel();
    EXPECT_EQ(player->UnlockedLevel(), 7);
    EXPECT_EQ(game->CurrentLevel()->LevelNumber, 7);
    EXPECT_EQ(prefs().GetInt("unlock", 0), 7);
}

// The catalogue holds 12 levels while the progression counts 2120: a level
// past the catalogue loads the last one instead of reading past the list.
TEST_F(LevelTest, ShortCatalogueClampsInsteadOfFailing) {
    player->SetUnlockedLevel(GameRules::kMaxLevel);
    levels->UnlockNextLevel();
    EXPECT_EQ(player->UnlockedLevel(), GameRules::kMaxLevel);
    ASSERT_NE(game->CurrentLevel(), nullptr);
    EXPECT_EQ(game->CurrentLevel()->LevelNumber, 12);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "past the 12 levels"));
    EXPECT_EQ(levels->AvailableLevels().size(), 12u);

    levels->CrossLevels.clear();
    levels->LoadLevel(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "catalogue is empty"));
    EXPECT_EQ(levels->AvailableStars(), 0);
}

}  // namespace
