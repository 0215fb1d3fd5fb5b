/*
 * Plays the daily challenge through the real interface: the tests set the wall clock and stored
 * progress, boot the game, and then act by tapping interface paths and tiles. Helpers read back
 * which nodes are shown and what their texts say, and time advances only when a test runs frames
 * through Seconds or Frame. For whole rounds a solver finds a winning line that is tapped out tile
 * by tile, or tiles are tapped so that the deck fills. Clock and stored days have to be set before
 * Boot, since the challenge takes its year and its progress while loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/scenarios/TileTaps.hpp"
#include "core/GUIEndLevel.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/Solver.hpp"
#include "core/SolverBoard.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/DateTimeShamsi.hpp"
#include "persistence/MonthExtention.hpp"
#include "persistence/Player.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"

using engine::ui::EventSystem;
using State = BlockCell::State;

namespace {

// Ends with a slash, so node names are appended directly, as in "Days/Day15".
const std::string kPanel = "GameUI/Panels/DailyChalenges/";

// The daily challenge as a player meets it: from the menu's button, through the
// month's days, into a daily level on the real board and back.
class DailyChallengePanelTest : public testsupport::BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        // The lessons are behind this player; none may stand between a tap and the board.
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            // Written here, ahead of any Boot, so the lessons already count as done when the game
            // loads.
            prefs().SetInt(lesson, 1);
        }
        // Nor an interstitial between a win and the panel: this player bought no-ads.
        DataStore::Save("NoAds", true);
    }
    // Hides the base Boot so that every boot in these tests also gets the budget setting. The
    // setting sits on the GamePlayManager, so it has to be made again after each boot.
    void Boot(int unlockedLevel) {
        BootedGameTest::Boot(unlockedLevel);
        // Deals chosen by the search's node budget alone, not its clock: the same in every build.
        if (auto* play = GamePlayManager::Instance()) play->WinnableBudget.MaxSeconds = 0;
    }
    // Noon keeps the moment well away from either midnight, where a small shift would change the
    // date.
    void Today(int year, Month month, int day) { wallClock.Set(DateTimeShamsi(year, month, day, 12, 0, 0).ToEpoch()); }
    // A day passed in an earlier run, as its save left it.
    void PassedBefore(int year, Month month, int day) {
        // The year is part of the key, which is how a day passed in 1404 stays apart from the same
        // day in 1405.
        DataStore::Save(DailyChalengeManager::LevelKey(year, month, day, "complete"), true);
    }
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    bool Shown(const std::string& path) {
        auto* node = Node(path);
        // A node under a hidden parent counts as hidden, and so does a node that doesn't exist. A
        // mistyped path therefore shows up only where the node is expected to be visible.
        return node && node->activeInHierarchy();
    }
    std::string Text(const std::string& path) {
        auto* node = Node(path);
        // Passing true searches inactive children as well, so a text can be read while it is
        // hidden. If there is none, the returned marker carries the path into the failure message.
        auto* text = node ? node->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    static std::string Day(int n) { return kPanel + "Days/Day" + std::to_string(n); }
    // Its assertions end only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    void OpenFromMenu() {
        ASSERT_TRUE(Tap("GameUI/Panels/Menu/Features/DailyChalenge"));
        Seconds(1.0);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyChalenges);
    }
    DailyChalengeManager& Daily() { return *DailyChalengeManager::Instance(); }
    DailyLevel& LevelOf(Month month, int day) {
        // Days count from 1 and the list from 0, so day 15 is entry 14; at() throws for a day
        // outside the month.
        return *Daily().GetMonth(month)->Levels.at(static_cast<std::size_t>(day - 1));
    }
    // The level on the board once its sheets have slid in.
    GamePlayManager& InPlay() {
        Seconds(2.0);
        auto* play = GamePlayManager::Instance();
        EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Game);
        EXPECT_EQ(play->GameState(), StateOfGame::Game);
        return *play;
    }
    // Perfect play over the board as dealt, every tile by a tap on its picture.
    void WinByTaps(GamePlayManager& play) {
        // A copy, not a reference: tiles leave the puzzle as they are played, while the solver's
        // moves keep pointing into the order of the full deal.
        const BlockList tiles = play.GetBlocks(State::InPuzzle);
        solver::CoverGraph graph;
        ASSERT_TRUE(graph.Build(tiles));
        solver::Deal deal{&graph, {}, 0};
        for (const auto& t : tiles) {
            deal.ids.push_back(t->Id());
            // One more than the highest id, not the number of different ids: ids 0, 2 and 4 give
            // 5.
            deal.idCount = std::max(deal.idCount, t->Id() + 1);
        }
        const solver::SolveResult line = solver::Solver().Solve(deal);
        ASSERT_EQ(line.outcome, solver::Outcome::Won) << "the deal has no winning line";
        for (int x : line.moves) {
            // Checked ahead of each tap, so a round that ends early fails at that move and not at
            // the final check.
            ASSERT_EQ(play.GameState(), StateOfGame::Game);
            ASSERT_TRUE(scenarios::TapTile(game(), tiles[static_cast<std::size_t>(x)]));
            Seconds(0.2);
        }
        ASSERT_EQ(play.GameState(), StateOfGame::Complete);
    }
    // The win window's way on, once it has filled its stars: to the daily panel.
    void WinAndGoOn(GamePlayManager& play) {
        WinByTaps(play);
        // A failed assertion inside WinByTaps returns from that function alone; without this check
        // the helper would go on to wait for a win window that can't come.
        if (HasFatalFailure()) return;
        auto* window = Node("GameUI/Windows/EndLevel")->GetComponent<GUIEndLevel>();
        // Leaves as soon as the window is open and its stars are filled; the limit of 900 frames
        // keeps a stuck window from hanging the test.
        for (int i = 0; i < 900 && !(window->IsOpen() && window->finished()); ++i) Frame();
        ASSERT_TRUE(window->IsOpen() && window->finished());
        Seconds(0.5);
        ASSERT_TRUE(Tap("GameUI/Windows/EndLevel/Frame/Next"));
        Seconds(2.0);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyChalenges);
    }
    // Tiles tapped so that no three meet, until the deck is full.
    void LoseByTaps(GamePlayManager& play) {
        while (play.GameState() == StateOfGame::Game) {
            // Recounted on every turn. A tile is picked only if it can be touched and fewer than
            // two of its id are in the deck: with two of id 4 waiting, a third would complete a
            // match and free places.
            std::map<int, int> inDeck;
            for (auto& t : play.GetBlocks(State::InDeck)) ++inDeck[t->Id()];
            std::shared_ptr<BlockCell> pick;
            for (auto& t : play.GetBlocks(State::InPuzzle)) {
                if (t->IsTouchAbleInPuzzle() && inDeck[t->Id()] < 2) {
                    pick = t;
                    break;
                }
            }
            ASSERT_TRUE(pick) << "no tile left that avoids a match";
            ASSERT_TRUE(scenarios::TapTile(game(), pick));
            Seconds(0.2);
        }
        ASSERT_EQ(play.GameState(), StateOfGame::Loss);
    }
    using Cell = std::tuple<int, float, float>;
    // Reduces a level to sorted sheet and position triples, so it can be compared with a dealt
    // board whatever order the tiles come in. Face ids are left out, as only the layout belongs to
    // the day.
    static std::vector<Cell> Layout(const Level& level) {
        std::vector<Cell> cells;
        for (const CellData& c : level.Cells) cells.emplace_back(c.SheetNumber, c.Pos.x, c.Pos.y);
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    // The same form taken from the board. It must be read before the first tap, because only tiles
    // still in the puzzle are listed.
    static std::vector<Cell> Dealt(GamePlayManager& play) {
        std::vector<Cell> cells;
        for (auto& t : play.GetBlocks(State::InPuzzle)) {
            cells.emplace_back(t->SheetNumber(), t->PositionInSheet().x, t->PositionInSheet().y);
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }
};

TEST_F(DailyChallengePanelTest, TodaysMonthShowsEarlierDaysOpenLaterDaysLockedAndPassedDaysMarked) {
    Today(1405, Month::Mehr, 15);
    PassedBefore(1405, Month::Mehr, 3);
    PassedBefore(1405, Month::Mehr, 7);
    PassedBefore(1404, Month::Mehr, 9);  // last year's: not this year's progress
    Boot(60);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());

    EXPECT_EQ(Text(kPanel + "Title/Month"), MonthExtention::Name(Month::Mehr));
    EXPECT_EQ(Text(kPanel + "Title/Year"), Strings::Format("daily.year", {"1405"}));
    // Only the two days stored under 1405 count; the one from 1404 would have made it three.
    EXPECT_EQ(Text(kPanel + "Progress/Number"), "2/30");
    for (int day = 1; day <= 30; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_TRUE(Shown(Day(day)));
        EXPECT_EQ(Text(Day(day) + "/Number"), std::to_string(day));
        const bool passed = day == 3 || day == 7;
        // Exactly one of the three marks is shown on each day: day 3 is done, day 10 is open, day
        // 16 is locked.
        EXPECT_EQ(Shown(Day(day) + "/Lock"), day > 15);
        EXPECT_EQ(Shown(Day(day) + "/Done"), passed);
        EXPECT_EQ(Shown(Day(day) + "/Current"), day <= 15 && !passed);
    }
    EXPECT_FALSE(Shown(Day(31))) << "Mehr has thirty days";
    ASSERT_TRUE(Shown(kPanel + "Days/Highlight"));
    EXPECT_EQ(Node(kPanel + "Days/Highlight")->GetComponent<engine::ui::RectTransform>()->anchoredPosition,
              Node(Day(15))->GetComponent<engine::ui::RectTransform>()->anchoredPosition);

    // A later day says why it cannot be played and stays on the panel.
    ASSERT_TRUE(Tap(Day(16)));
    Seconds(0.2);
    EXPECT_EQ(Notices(), std::vector<std::string>{Strings::Get("alert.level_locked")});
    Seconds(1.0);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyChalenges);

    // The next month is all to come and has no today; the one before is all open.
    ASSERT_TRUE(Tap(kPanel + "Title/Next"));
    EXPECT_EQ(Text(kPanel + "Title/Month"), MonthExtention::Name(Month::Aban));
    EXPECT_FALSE(Shown(kPanel + "Days/Highlight"));
    EXPECT_TRUE(Shown(Day(1) + "/Lock"));
    // Two steps back from Aban: through Mehr to Shahrivar, whose 31 days all lie before today.
    ASSERT_TRUE(Tap(kPanel + "Title/Previous"));
    ASSERT_TRUE(Tap(kPanel + "Title/Previous"));
    EXPECT_EQ(Text(kPanel + "Title/Month"), MonthExtention::Name(Month::Shahrivar));
    EXPECT_TRUE(Shown(Day(31)));
    EXPECT_FALSE(Shown(Day(31) + "/Lock"));
    EXPECT_EQ(Text(kPanel + "Progress/Number"), "0/31");

    // The back key leads home, as the header's back button does.
    PressBack();
    Seconds(1.0);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
}

TEST_F(DailyChallengePanelTest, TheEndsOfTheYearHideTheirWayOnAndEsfandHasItsThirtiethOnlyInALeapYear) {
    struct Case {
        int year;
        Month month;
        int day;
        int days;
        bool previous, next;
    };
    // The first month has no way back and the last no way on. 1404 is a common year with 29 days
    // in Esfand, and 1403 a leap year with 30.
    for (const Case c : {Case{1405, Month::Farvardin, 1, 31, false, true}, Case{1404, Month::Esfand, 29, 29, true, false},
                         Case{1403, Month::Esfand, 30, 30, true, false}}) {
        SCOPED_TRACE(std::to_string(c.year) + " " + std::string(MonthExtention::EnumName(c.month)));
        Today(c.year, c.month, c.day);
        Boot(60);
        ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
        EXPECT_EQ(Text(kPanel + "Title/Month"), MonthExtention::Name(c.month));
        EXPECT_EQ(Text(kPanel + "Progress/Number"), "0/" + std::to_string(c.days));
        EXPECT_EQ(Shown(kPanel + "Title/Previous"), c.previous);
        EXPECT_EQ(Shown(kPanel + "Title/Next"), c.next);
        // Looks only at the days around the month's end: with 29 days, cells 30 and 31 must be
        // hidden.
        for (int day = 29; day <= 31; ++day) EXPECT_EQ(Shown(Day(day)), day <= c.days) << "day " << day;
        EXPECT_EQ(Node(kPanel + "Days/Highlight")->GetComponent<engine::ui::RectTransform>()->anchoredPosition,
                  Node(Day(c.day))->GetComponent<engine::ui::RectTransform>()->anchoredPosition);
    }
}

TEST_F(DailyChallengePanelTest, AMonthRewardIsOfferedAtTenDaysAndPaidOnceAcrossAReopening) {
    Today(1405, Month::Mehr, 25);
    // Ten passed days meet the first reward's threshold exactly and leave the second, at twenty,
    // locked.
    for (int day = 1; day <= 10; ++day) PassedBefore(1405, Month::Mehr, day);
    Boot(60);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    const std::string first = kPanel + "Rewards/Reward0/Button";
    const std::string second = kPanel + "Rewards/Reward1/Button";
    EXPECT_EQ(Text(kPanel + "Rewards/Reward0/Caption"), Strings::Format("daily.reward_days", {"10"}));
    EXPECT_EQ(Text(kPanel + "Rewards/Reward2/Caption"), Strings::Get("daily.reward_all"));
    const Reward reward = Daily().GetMonth(Month::Mehr)->Rewards.at(0);
    ASSERT_EQ(reward.TypeOfGift, RewardType::Coin);
    EXPECT_EQ(Text(first + "/Amount"), std::to_string(reward.Amount));
    EXPECT_TRUE(Shown(first + "/Available"));
    EXPECT_FALSE(Shown(first + "/Lock"));
    EXPECT_TRUE(Shown(second + "/Lock")) << "twenty days are not passed";

    const int coins = Player::Instance()->Coin();
    ASSERT_TRUE(Tap(first));
    // No frame runs between the tap and this check, so the coins are paid by the tap and don't
    // wait for the reward display.
    EXPECT_EQ(Player::Instance()->Coin(), coins + reward.Amount);
    EXPECT_TRUE(Shown(first + "/Claimed"));
    EXPECT_FALSE(Shown(first + "/Available"));
    ASSERT_TRUE(UIBigReward::Instance()->InProgress()) << "the reward is shown as it is paid";
    Seconds(1.0);
    // The display is tapped away and given time to close before the panel beneath is used again.
    ASSERT_TRUE(Tap("BigReward/Reward"));
    Seconds(2.0);
    ASSERT_TRUE(Tap(second));
    EXPECT_EQ(Player::Instance()->Coin(), coins + reward.Amount) << "a locked reward pays nothing";

    // Home and back again, then a restart: the reward stays paid.
    ASSERT_TRUE(Tap("GameUI/Header/Back"));
    Seconds(4.0);
    ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    EXPECT_TRUE(Shown(first + "/Claimed"));
    // A claimed reward still takes the tap, so the unchanged coins show that it pays nothing the
    // second time.
    ASSERT_TRUE(Tap(first));
    EXPECT_EQ(Player::Instance()->Coin(), coins + reward.Amount);
    // A fresh boot has only the stored claim to go by, which shows that the claim outlives the
    // panel and the running game.
    Boot(60);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    EXPECT_TRUE(Shown(first + "/Claimed"));
    EXPECT_EQ(Player::Instance()->Coin(), coins + reward.Amount);
}

TEST_F(DailyChallengePanelTest, ADayIsPlayedOnTheBoardAndItsWinLeadsBackToItsMonthWithTheDayPassed) {
    Today(1405, Month::Mehr, 15);
    Boot(60);
    // Kept from before the first win, so that the check after both daily wins covers them
    // together.
    const int unlocked = Player::Instance()->UnlockedLevel();
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    ASSERT_TRUE(Tap(Day(15)));
    GamePlayManager& play = InPlay();
    DailyLevel& today = LevelOf(Month::Mehr, 15);
    ASSERT_EQ(play.CurrentLevel, &today);
    // Compared before any tile is tapped, while the whole deal is still in the puzzle.
    EXPECT_EQ(Dealt(play), Layout(today)) << "the day's own layout is dealt";
    ASSERT_NO_FATAL_FAILURE(WinAndGoOn(play));
    EXPECT_EQ(Text(kPanel + "Title/Month"), MonthExtention::Name(Month::Mehr));
    EXPECT_TRUE(Shown(Day(15) + "/Done"));
    EXPECT_EQ(Text(kPanel + "Progress/Number"), "1/30");
    EXPECT_TRUE(prefs().HasKey(DailyChalengeManager::LevelKey(1405, Month::Mehr, 15, "complete")));

    // A day of an earlier month brings the panel back to that month, not to today's.
    ASSERT_TRUE(Tap(kPanel + "Title/Previous"));
    // Day 30 of Shahrivar differs from today in both month and number, so a return to the wrong
    // month or a mark on the wrong day would show.
    ASSERT_TRUE(Tap(Day(30)));
    GamePlayManager& earlier = InPlay();
    ASSERT_EQ(earlier.CurrentLevel, &LevelOf(Month::Shahrivar, 30));
    ASSERT_NO_FATAL_FAILURE(WinAndGoOn(earlier));
    EXPECT_EQ(Text(kPanel + "Title/Month"), MonthExtention::Name(Month::Shahrivar));
    EXPECT_TRUE(Shown(Day(30) + "/Done"));
    EXPECT_EQ(Player::Instance()->UnlockedLevel(), unlocked) << "a daily level unlocks no main level";

    // A passed day can be played again.
    ASSERT_TRUE(Tap(Day(30)));
    // Starting the level is enough here; the Done mark must not block the tap.
    EXPECT_EQ(InPlay().CurrentLevel, &LevelOf(Month::Shahrivar, 30));
}

TEST_F(DailyChallengePanelTest, AnEarlierDayLostAndReplayedDealsThatDayAgain) {
    Today(1405, Month::Mehr, 15);
    Boot(60);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    ASSERT_TRUE(Tap(Day(12)));
    GamePlayManager& play = InPlay();
    DailyLevel& day = LevelOf(Month::Mehr, 12);
    ASSERT_EQ(play.CurrentLevel, &day);
    // The main level of the same number is another layout: the replay must not fall back on it.
    ASSERT_NE(Layout(*LevelManager::Instance()->CrossLevels.at(11)), Layout(day));

    ASSERT_NO_FATAL_FAILURE(LoseByTaps(play));
    Seconds(1.5);
    ASSERT_TRUE(Shown("GameUI/Windows/LossWindow/Frame/Replay"));
    ASSERT_TRUE(Tap("GameUI/Windows/LossWindow/Frame/Replay"));
    GamePlayManager& again = InPlay();
    // The very same level object, not merely an equal layout, so a win after the replay would
    // count for this day.
    EXPECT_EQ(again.CurrentLevel, &day);
    EXPECT_EQ(Dealt(again), Layout(day));
    EXPECT_FALSE(day.IsPassed());
}

}  // namespace
