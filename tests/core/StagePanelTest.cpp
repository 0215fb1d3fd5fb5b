/*
 * Boots the game at a chosen level with chosen stars, opens the stage map and checks what its
 * level buttons and chests show and what a tap on them does. The tests reach the game through its
 * singletons, which are used after Boot has run. Levels count from 1 on the buttons but from 0 in
 * the grid's items, where chests take cells of their own. Views exist just for rows near the
 * viewport, so a distant level or chest has to be scrolled to before its view is looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UILevelButton.hpp"
#include "core/UIStagePanel.hpp"
#include "core/UIStar.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGift.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/UILevelChest.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/Strings.hpp"

using engine::ui::EventSystem;

namespace {

// A prefix, not a full path: the tests append the level number, so "14" gives the node Level14.
constexpr const char* kLevels = "GameUI/Panels/StageMenu/Map/Content/Level";

class StagePanelTest : public testsupport::BootedGameTest {
protected:
    // Returns the open map; with no stars given, passed levels have no recorded stars. The panel
    // check is an EXPECT because gtest's ASSERT macros need a function returning void.
    UIStagePanel& OpenMap(int unlockedLevel, const std::map<int, int>& stars = {}) {
        Boot(unlockedLevel, stars);
        GUIManager::Instance()->OpenPanel(Panels::StageMenu, false);
        Seconds(0.3);
        EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::StageMenu);
        return *UIStagePanel::Instance();
    }
    static int Filled(const UILevelButton& b) {
        int n = 0;
        for (auto* star : b.stars()) n += star->filled() ? 1 : 0;
        return n;
    }
};

TEST_F(StagePanelTest, EveryTenthLevelIsMarkedHardOnTheMap) {
    UIStagePanel& map = OpenMap(12);
    // 9 and 11 flank the hard level 10, and 20 lies beyond the unlocked 12, so the mark must not
    // depend on the level being open.
    for (int level : {9, 10, 11, 20}) {
        map.ScrollToLevel(level);
        Seconds(0.1);
        UILevelButton* b = map.ButtonOfLevel(level);
        ASSERT_NE(b, nullptr) << level;
        ASSERT_NE(b->HardMark, nullptr);
        EXPECT_EQ(b->HardMark->activeInHierarchy(), level % 10 == 0) << level;
    }
}

TEST_F(StagePanelTest, PassedCurrentAndLockedLevelsEachShowTheirOwnLook) {
    std::map<int, int> stars;
    for (int level = 1; level <= 11; ++level) stars[level] = 3;
    stars[5] = 2;
    stars[7] = 1;
    UIStagePanel& map = OpenMap(12, stars);
    // Nine levels with 3 stars plus one with 2 and one with 1 make 30, out of 3 for each of 2120
    // levels: "30/6360".
    EXPECT_EQ(map.StarNumber->text, std::to_string(9 * 3 + 2 + 1) + "/" + std::to_string(3 * 2120));
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        UILevelButton* b = map.ButtonOfLevel(level);
        ASSERT_NE(b, nullptr) << "the rows around the current level are on screen";
        EXPECT_EQ(b->Number->text, std::to_string(level));
        // Level 12 is the border case: it is neither locked nor done, so it shows its star row
        // with nothing filled.
        const bool locked = level > 12;
        EXPECT_EQ(b->LockOverlay->activeSelf(), locked);
        EXPECT_EQ(b->StarsParrent->activeSelf(), !locked);
        EXPECT_EQ(b->DoneLayout->activeSelf(), level < 12);
        ASSERT_EQ(b->stars().size(), 3u);
        EXPECT_EQ(Filled(*b), level <= 11 ? stars[level] : 0);
    }
    // Two stars fill the first two views, in order.
    UILevelButton* five = map.ButtonOfLevel(5);
    EXPECT_TRUE(five->stars()[0]->filled());
    EXPECT_TRUE(five->stars()[1]->filled());
    EXPECT_FALSE(five->stars()[2]->filled());
}

TEST_F(StagePanelTest, ALockedLevelOnlyAlertsAndAnOpenOneStarts) {
    OpenMap(12);
    // TapPath returns true even for a locked level: the button takes the tap, and the alert is its
    // visible answer.
    ASSERT_TRUE(EventSystem::TapPath(game(), kLevels + std::string("14")));
    Seconds(0.3);
    EXPECT_EQ(Notices(), std::vector<std::string>{Strings::Get("alert.level_locked")});
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::StageMenu);
    EXPECT_NE(GamePlayManager::Instance()->GameState(), StateOfGame::Game);

    ASSERT_TRUE(EventSystem::TapPath(game(), kLevels + std::string("5")));
    Seconds(0.5);
    ASSERT_NE(GameManager::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel()->LevelNumber, 5) << "a replay of level 5";
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Game);
    // Replaying an earlier level must not pull the player's progress back to 5.
    EXPECT_EQ(Player::Instance()->UnlockedLevel(), 12);
}

TEST_F(StagePanelTest, ChestsGoRightAfterTheirLevelsAndTheGridCoversEveryRow) {
    std::vector<int> chestLevels;
    for (int i = 1; i <= 10; ++i) chestLevels.push_back(15 * i);
    // 2120 levels and 10 chests give 2130 cells.
    const auto items = MapItems(2120, chestLevels);
    ASSERT_EQ(items.size(), 2130u);
    int chests = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != MapItem::Kind::Chest) continue;
        ++chests;
        ASSERT_GT(i, 0u);
        const MapItem before = items[i - 1];
        // Chest 0 belongs to level 15, whose zero-based index is 14, so the cell before it must be
        // level item 14 and the chest itself sits in cell 15.
        EXPECT_EQ(before, (MapItem{MapItem::Kind::Level, chestLevels[static_cast<std::size_t>(items[i].index)] - 1}))
            << "chest " << items[i].index << " follows its level";
    }
    EXPECT_EQ(chests, 10);
    // Levels keep their order around the chests.
    int next = 0;
    for (const MapItem& item : items) {
        if (item.kind == MapItem::Kind::Level) {
            EXPECT_EQ(item.index, next++);
        }
    }
    EXPECT_EQ(next, 2120);
    // A chest past the last level closes the grid instead of going missing.
    EXPECT_EQ(MapItems(3, {5}).back(), (MapItem{MapItem::Kind::Chest, 0}));

    // Ten chests of fifteen levels each, as the authored list could be.
    Boot(12);
    // Replaced after Boot has created the manager and before the panel opens, so the map builds
    // its grid from this list. Each gift holds the length of its own stretch, and the lengths add
    // up to levels 15, 30 and so on to 150.
    auto& gifts = ProgressGiftManager::Instance()->GiftsOfStage;
    gifts.assign(10, ProgressGift(15, RewardType::Coin, 50));
    GUIManager::Instance()->OpenPanel(Panels::StageMenu, false);
    Seconds(0.3);
    UIStagePanel& map = *UIStagePanel::Instance();
    ASSERT_EQ(map.items().size(), 2130u);
    EXPECT_EQ(map.items(), items) << "the map's own grid is the one worked out above";
    const int perRow = map.PerRow();
    ASSERT_GT(perRow, 1);
    // Rounds up, since a partly filled row still needs its full height: with 4 per row, 2130 cells
    // would take 532 full rows and one row of 2.
    const int rows = 2130 / perRow + (2130 % perRow ? 1 : 0);
    EXPECT_EQ(map.RowCountFor(2130), rows);
    const auto last = map.CellRect(2129);
    // Cell 2129 is the last one. The height must hold it and the bottom padding, with half a unit
    // allowed for float rounding, yet stay less than one extra cell taller, so a spare empty row
    // fails.
    EXPECT_GE(map.GridHeightFor(2130), last.y + last.height + map.LevelLayout.padding.bottom - 0.5f);
    EXPECT_LT(map.GridHeightFor(2130), last.y + last.height + map.LevelLayout.cellSize.y + map.LevelLayout.padding.bottom);
    // The scroll length is the grid's height.
    EXPECT_FLOAT_EQ(map.Map->contentHeight(), map.GridHeight());
    EXPECT_FLOAT_EQ(map.GridHeight(), map.GridHeightFor(2130));
}

TEST_F(StagePanelTest, OnlyTheRowsOnScreenHaveViewsAndTheyFollowTheScroll) {
    UIStagePanel& map = OpenMap(1200);
    ASSERT_NE(map.ButtonOfLevel(1200), nullptr) << "the map opens at the current level";
    // Taken before any scrolling, to compare with the count after visits to both ends of the map.
    const std::size_t pool = map.buttons().size();
    EXPECT_LT(pool, 60u) << "a handful of rows, not 2120 buttons";
    EXPECT_EQ(map.ButtonOfLevel(1), nullptr);

    // The jump goes from the middle to the very end and then back to the top, with a frame run
    // after each move before views are looked up.
    map.Map->SetOffset(map.Map->maxOffset());
    Frame();
    ASSERT_NE(map.ButtonOfLevel(2120), nullptr);
    EXPECT_TRUE(map.ButtonOfLevel(2120)->LockOverlay->activeSelf());
    map.Map->SetOffset(0);
    Frame();
    ASSERT_NE(map.ButtonOfLevel(1), nullptr);
    EXPECT_TRUE(map.ButtonOfLevel(1)->DoneLayout->activeSelf());
    EXPECT_EQ(map.buttons().size(), pool) << "the views were reused, not added";
    // Every shown view sits in or next to the viewport.
    const float view = map.Map->viewportHeight();
    const float row = map.LevelLayout.cellSize.y + map.LevelLayout.spacing.y;
    int shown = 0;
    for (auto* b : map.buttons()) {
        // Buttons the pool holds in reserve are inactive and not bound by the position limit.
        if (!b->gameObject().activeSelf()) continue;
        ++shown;
        const float y = b->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition.y;
        // The offset is still 0 here, so a position in the content can be compared with the
        // viewport height directly; two rows of slack are allowed.
        EXPECT_LT(y, view + 2 * row);
    }
    // Counts whole rows only: a view of 1000 with rows of 300 would demand three full rows of
    // buttons.
    EXPECT_GE(shown, map.PerRow() * static_cast<int>(view / row));
}

TEST_F(StagePanelTest, AChestOnTheMapOpensOnceItsLevelIsReached) {
    // The authored chests: the first closes the first stretch.
    UIStagePanel& map = OpenMap(12);
    auto* manager = ProgressGiftManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->AvailableGift().empty());
    ProgressGift& first = *manager->AvailableGift().front();
    const int at = first.LevelNumber();
    ASSERT_GT(at, 0);
    EXPECT_EQ(map.items().size(), 2120u + manager->AvailableGift().size());
    // Levels 1 to at fill cells 0 to at - 1, and no chest comes earlier, so the first chest's cell
    // index equals its level number.
    EXPECT_EQ(map.items()[static_cast<std::size_t>(at)], (MapItem{MapItem::Kind::Chest, 0}));
    map.ScrollToLevel(at);
    ASSERT_NE(map.ChestView(0), nullptr);
    // Node names count chests from 1 while ChestView counts from 0, so Chest1 and ChestView(0) are
    // the same chest.
    const std::string chest = "GameUI/Panels/StageMenu/Map/Content/Chest1";
    ASSERT_TRUE(EventSystem::TapPath(game(), chest));
    // It says at which level it opens.
    EXPECT_EQ(Notices(), std::vector<std::string>{Strings::Format("menu.feature_locked", {std::to_string(at)})});
    EXPECT_FALSE(first.Claimed);

    Seconds(2.5);
    // Unlocking exactly the chest's level is enough; the level need not be passed.
    Player::Instance()->ChangeUnlockLevel(at);
    // Read after the unlock and before the tap, so that a rise in coins comes from the claim.
    const int coins = Player::Instance()->Coin();
    ASSERT_TRUE(EventSystem::TapPath(game(), chest));
    EXPECT_TRUE(first.Claimed);
    EXPECT_TRUE(map.ChestView(0)->OpenedChest->activeSelf());
    EXPECT_FALSE(map.ChestView(0)->ClosedChest->activeSelf());
    // The first reward comes from the authored list and may be of another type; then the claimed
    // flag and the chest's look are the whole check.
    if (first.Reward.TypeOfGift == RewardType::Coin) {
        EXPECT_GT(Player::Instance()->Coin(), coins);
    }
}

}  // namespace
