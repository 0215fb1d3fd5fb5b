/*
 * Tests the daily challenge without its panel: which level is today's, how months count and reward
 * passed days, what is stored, and how the content file is checked. The fixture builds store,
 * profile, challenge and level flow over the real daily file, and wins are made by setting up a
 * finished round and changing the game state to complete. The year is taken at load and becomes
 * part of the stored keys, so a test that wants another year's progress has to rebuild the world.
 * The tests at the end parse a small generated file and spoil it in one place at a time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameRoot.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/ui/Components.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/DateTimeShamsi.hpp"
#include "persistence/Player.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/UIRewardButton.hpp"

using namespace testsupport;

namespace {

// Midday, so that the moment lies well inside the named date.
std::int64_t ShamsiNoon(int year, Month month, int day) {
    return DateTimeShamsi(year, month, day, 12, 0, 0).ToEpoch();
}

// The store, the profile, the level flow and the challenge over the real daily file.
class DailyChallenge : public WorldTest {
protected:
    void Build(std::int64_t now, int unlocked = 60) {
        // The clock and the unlocked level are set before any component exists, because the load
        // pass reads both.
        wallClock.Set(now);
        prefs().SetInt("unlock", unlocked);
        auto& w = world();
        auto& storeObject = w.CreateObject("DataStore");
        auto& playerObject = w.CreateObject("Player");
        auto& dailyObject = w.CreateObject("DailyChalengeManager");
        store = &storeObject.AddComponentWith<DataStore>([&](DataStore& s) {
            // Profile first, then challenge. The objects are all created beforehand, so the store
            // can hold their addresses although their components are added later.
            s.Nodes = {DataClientInfo(&playerObject), DataClientInfo(&dailyObject)};
        });
        player = &playerObject.AddComponent<Player>();
        daily = &dailyObject.AddComponentWith<DailyChalengeManager>([](DailyChalengeManager& d) {
            auto parsed = DailyChalengeManager::LoadFile(GameRoot::DefaultContentDirectory() / "levels" / "daily.json", {});
            // Ends only this callback on failure, leaving the challenge without months; Build
            // itself goes on.
            ASSERT_TRUE(parsed.ok()) << parsed.error;
            d.Challenges = std::move(parsed.months);
        });
        game = &w.CreateObject("GameManager").AddComponent<GameManager>();
        play = &w.CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
        Step();  // the load pass, then the challenge fixes today
    }
    void Restart(std::int64_t now) {
        // Saved while the old world still stands, since SaveDatas needs its objects. Build then
        // replaces the fixture's pointers, so months and levels fetched before the restart must be
        // fetched again.
        store->SaveDatas();
        RebuildWorld();
        Build(now);
    }
    MontlyChallenge& Month_(Month m) { return *daily->GetMonth(m); }
    // Completes a daily level the way the level flow does.
    void Win(DailyLevel& level, int stars = 3) {
        game->SetSelectedLevel(&level);
        play->CurrentLevel = &level;
        // Puts the bar just above the quarter that earns the stars, so rounding can't drop it
        // below: 3 stars give 0.76 and 1 star gives 0.26. The state change comes last, so whatever
        // reacts to it finds the level and the bar in place.
        play->RemainingBar = static_cast<float>(stars) / 4.0f + 0.01f;
        play->ChangeGameState(StateOfGame::Complete);
    }
    // Wins the first days of the month from day 1, including those already won. As a replay isn't
    // counted again, a call with 9 followed by one with 10 leaves ten days passed, not nineteen.
    void WinDays(Month m, int count) {
        for (int i = 0; i < count; ++i) Win(*Month_(m).Levels[static_cast<std::size_t>(i)]);
    }

    DataStore* store = nullptr;
    Player* player = nullptr;
    DailyChalengeManager* daily = nullptr;
    GameManager* game = nullptr;
    GamePlayManager* play = nullptr;
};

TEST_F(DailyChallenge, TodayIsTheLevelOfTheDayOfTheYear) {
    // The first six months have 31 days, so 31 Shahrivar is 6 * 31 - 1 = 185. The next six add up
    // to 30 each, so 30 Esfand of a leap year is 186 + 180 - 1 = 365.
    const struct {
        int year;
        Month month;
        int day;
        int dayOfYear;  // 0-based place of today's level
    } cases[] = {
        {1403, Month::Farvardin, 1, 0},
        {1403, Month::Shahrivar, 31, 185},
        {1403, Month::Esfand, 30, 365},  // leap
        {1404, Month::Esfand, 29, 364},  // common
        {1408, Month::Farvardin, 1, 0},  // 2029-03-20: a day the every-fourth-year rule puts in 1407
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + std::to_string(static_cast<int>(c.month)) + " " + std::to_string(c.day));
        // A new world for each date, because the challenge fixes today once, while loading.
        RebuildWorld();
        Build(ShamsiNoon(c.year, c.month, c.day));
        ASSERT_NE(daily->Today, nullptr);
        EXPECT_EQ(daily->Today->DayOfYear, c.dayOfYear);
        EXPECT_EQ(daily->Today->TypeOfMonth, c.month);
        EXPECT_EQ(daily->Today->LevelNumber, c.day);
        EXPECT_EQ(daily->CurrentMonth(), &Month_(c.month));
        EXPECT_FALSE(daily->Today->IsLock());
        EXPECT_FALSE(daily->Levels().front()->IsLock());
        // The day after today must be locked. For place 365 there is no such entry in a list of
        // 366, so the check is skipped.
        if (c.dayOfYear + 1 < static_cast<int>(daily->Levels().size())) {
            EXPECT_TRUE(daily->Levels()[static_cast<std::size_t>(c.dayOfYear) + 1]->IsLock());
        }
    }
    // The list keeps its leap-year length even though the last case isn't about a leap day; a
    // common year only makes the final entry unavailable.
    EXPECT_EQ(daily->Levels().size(), 366u);
    EXPECT_EQ(DateTimeShamsi::FromEpoch(ShamsiNoon(1408, Month::Farvardin, 1)).ToIsoString(), "1408-01-01");
}

TEST_F(DailyChallenge, EsfandHasItsThirtiethDayOnlyInALeapYear) {
    Build(ShamsiNoon(1404, Month::Esfand, 29));
    MontlyChallenge& esfand = Month_(Month::Esfand);
    // The file always holds thirty levels for Esfand; AvailableLevel cuts them down to the 29 that
    // a common year has.
    EXPECT_EQ(esfand.Levels.size(), 30u);
    ASSERT_EQ(esfand.AvailableLevel().size(), 29u);
    WinDays(Month::Esfand, 28);
    // Reward 2 is the one for the whole month. In this year it opens at 29 days, one more than the
    // 28 passed so far, and doesn't wait for a thirtieth that never comes.
    EXPECT_FALSE(esfand.IsRewardAvailable(2));
    WinDays(Month::Esfand, 29);
    EXPECT_EQ(esfand.CompletedLevels(), 29);
    EXPECT_TRUE(esfand.IsFinished());
    EXPECT_TRUE(esfand.IsRewardAvailable(2));
    EXPECT_FALSE(esfand.NextAvailable());
    EXPECT_FALSE(Month_(Month::Farvardin).PreviousAvailable());
    RebuildWorld();
    Build(ShamsiNoon(1403, Month::Esfand, 30));
    EXPECT_EQ(Month_(Month::Esfand).AvailableLevel().size(), 30u);
}

TEST_F(DailyChallenge, MonthRewardsAtTenTwentyAndAllDaysArePaidOnce) {
    Build(ShamsiNoon(1403, Month::Mehr, 30));
    MontlyChallenge& mehr = Month_(Month::Mehr);
    auto& buttonObject = world().CreateObject("Reward");
    // The text is in place before the reward button is added to the same object.
    buttonObject.AddComponent<engine::ui::Text>();
    auto& button = buttonObject.AddComponent<UIRewardButton>();

    // Each threshold is tried from one day below: 9 then 10 for the first reward, 19 then 20 for
    // the second.
    WinDays(Month::Mehr, 9);
    EXPECT_FALSE(mehr.IsRewardAvailable(0));
    WinDays(Month::Mehr, 10);
    EXPECT_TRUE(mehr.IsRewardAvailable(0));
    WinDays(Month::Mehr, 19);
    EXPECT_FALSE(mehr.IsRewardAvailable(1));
    ASSERT_EQ(mehr.Rewards[0].TypeOfGift, RewardType::Coin);
    button.SetReward(0, &mehr);
    // A win pays its new stars at once; the month's reward comes on top of them.
    const int coins = player->Coin();
    // Clicked twice in a row: the first click claims and pays, the second finds the reward claimed
    // and must add nothing.
    button.OnClick();
    button.OnClick();
    EXPECT_EQ(player->Coin(), coins + mehr.Rewards[0].Amount);
    EXPECT_TRUE(mehr.IsRewardClaimed(0));
    EXPECT_FALSE(mehr.IsRewardAvailable(0));
    // Claiming directly, past the button, must not enter the reward in the list a second time.
    mehr.ClaimAReward(0);
    EXPECT_EQ(mehr.ClaimedRewards(), std::vector<int>{0});
    // Read before any SaveDatas call, so the value can only come from the claim itself.
    EXPECT_TRUE(engine::PlayerPrefs::GetInt("1403-Mehr1stReward", 0) == 1) << "saved at the claim";

    WinDays(Month::Mehr, 20);
    EXPECT_TRUE(mehr.IsRewardAvailable(1));
    WinDays(Month::Mehr, 30);
    EXPECT_TRUE(mehr.IsRewardAvailable(2));

    // After a restart the claimed reward stays claimed and pays nothing more.
    Restart(ShamsiNoon(1403, Month::Mehr, 30));
    MontlyChallenge& again = Month_(Month::Mehr);
    EXPECT_EQ(again.CompletedLevels(), 30);
    EXPECT_TRUE(again.IsRewardClaimed(0));
    auto& otherObject = world().CreateObject("Reward");
    otherObject.AddComponent<engine::ui::Text>();
    auto& other = otherObject.AddComponent<UIRewardButton>();
    // A new button on the reloaded month, so the refusal rests on the stored claim and not on
    // anything the first button remembered.
    other.SetReward(0, &again);
    const int before = player->Coin();
    other.OnClick();
    EXPECT_EQ(player->Coin(), before);
    // A reward that was earned but not claimed is still on offer after the restart.
    EXPECT_TRUE(again.IsRewardAvailable(1));
}

TEST_F(DailyChallenge, PassedDaysReplayAndCountOnce) {
    Build(ShamsiNoon(1403, Month::Tir, 10));
    int finished = 0;
    // The token keeps the subscription alive for the whole test; dropping it would end the
    // counting.
    auto token = DailyChalengeManager::OnDailyLevelFinished.Subscribe([&](DailyLevel&) { ++finished; });
    // Entry 3 is day 4, which is why the stored keys below read "Tir-4".
    DailyLevel& earlier = *Month_(Month::Tir).Levels[3];
    EXPECT_FALSE(earlier.IsLock());
    Win(earlier, 1);
    EXPECT_TRUE(earlier.IsPassed());
    EXPECT_FALSE(earlier.IsLock()) << "a passed day stays playable";
    // The better result replaces the stars, from 1 to 3, while the finished event stays at one.
    Win(earlier, 3);
    EXPECT_EQ(finished, 1) << "a replayed day is counted once";
    EXPECT_EQ(earlier.StarNumber(), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("1403-Tir-4complete", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("1403-Tir-4Star", 0), 3);
    EXPECT_EQ(player->UnlockedLevel(), 60) << "a daily win unlocks no main level";

    // Days never played keep no keys: a year of them would swell the store and the transfer code.
    store->SaveDatas();
    // Day 5 was open but never played and no reward was claimed, so neither may leave a key. The
    // last check makes sure that the save did keep the day that was played.
    EXPECT_FALSE(prefs().HasKey("1403-Tir-5complete"));
    EXPECT_FALSE(prefs().HasKey("1403-Tir-5Star"));
    EXPECT_FALSE(prefs().HasKey("1403-Tir1stReward"));
    EXPECT_EQ(prefs().GetInt("1403-Tir-4Star", 0), 3);
}

TEST_F(DailyChallenge, ANewYearBringsFreshProgress) {
    Build(ShamsiNoon(1403, Month::Esfand, 30));
    WinDays(Month::Farvardin, 31);
    Month_(Month::Farvardin).ClaimAReward(0);
    // The run goes on over Nowruz: what it saves still belongs to 1403.
    wallClock.Set(ShamsiNoon(1404, Month::Farvardin, 1));
    store->SaveDatas();
    // Saving after the change of year must not file the old progress under 1404. The day checked
    // for 1403 is the last one won, so the whole month is covered.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("1404-Farvardin-1complete", 0), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("1403-Farvardin-31complete", 0), 1);

    // Only the rebuild moves the challenge to 1404; its months then read keys of the new year,
    // which hold nothing.
    Restart(ShamsiNoon(1404, Month::Farvardin, 1));
    EXPECT_EQ(daily->Year, 1404);
    for (Month m : {Month::Farvardin, Month::Esfand}) {
        EXPECT_EQ(Month_(m).CompletedLevels(), 0);
        EXPECT_TRUE(Month_(m).ClaimedRewards().empty());
    }
    // The old year's progress is still there for a clock turned back.
    Restart(ShamsiNoon(1403, Month::Esfand, 30));
    EXPECT_EQ(Month_(Month::Farvardin).CompletedLevels(), 31);
    EXPECT_TRUE(Month_(Month::Farvardin).IsRewardClaimed(0));
}

// ---- the daily file -----------------------------------------------------------

// A small valid file: every level one sheet of three cells.
nlohmann::json SmallDailyFile() {
    nlohmann::json months = nlohmann::json::array();
    const char* names[] = {"Farvardin", "Ordibehesht", "Khordad", "Tir", "Mordad", "Shahrivar",
                           "Mehr", "Aban", "Azar", "Dey", "Bahman", "Esfand"};
    for (int m = 0; m < 12; ++m) {
        nlohmann::json levels = nlohmann::json::array();
        for (int d = 1; d <= (m < 6 ? 31 : 30); ++d) {
            levels.push_back({{"day", d},
                              {"ref", std::to_string(m + 1) + "/" + std::to_string(d)},
                              {"types", 1},
                              {"cells", {{0, 1, 1}, {0, 1, 2}, {0, 1, 3}}}});
        }
        months.push_back({{"month", names[m]},
                          {"rewards", {{{"type", "Coin"}, {"amount", 100}}, {{"type", "Hint"}, {"amount", 1}},
                                       {{"type", "WheelTicket"}, {"amount", 2}}}},
                          {"levels", levels}});
    }
    return {{"months", months}};
}

TEST(DailyFile, RefusesAFaultyFileNamingWhere) {
    // The unspoiled file has to pass, or every refusal below could come from the generator instead
    // of the change made.
    const auto good = DailyChalengeManager::Parse(SmallDailyFile().dump(), {});
    ASSERT_TRUE(good.ok()) << good.error;
    // Entries 11 and 29 are month 12 and day 30, so the reference proves that the last level
    // landed in its place.
    EXPECT_EQ(good.months[11].Levels[29]->RefrencedDate(), "12/30");
    EXPECT_EQ(good.months[2].Rewards[2].TypeOfGift, RewardType::WheelTicket);

    // Each case holds one change and the message it must cause. The changes use indexes from 0 and
    // the messages count from 1: erasing entry 30 of Farvardin removes day 31 and leaves 30
    // levels, and changing entry 4 of Tir is reported as day 5. Erasing one of three cells leaves
    // 2, which is no multiple of 3.
    const struct {
        const char* what;
        void (*spoil)(nlohmann::json&);
        const char* error;
    } cases[] = {
        {"months swapped", [](nlohmann::json& f) { std::swap(f["months"][0], f["months"][1]); },
         "month 1 is \"Ordibehesht\", not Farvardin"},
        {"a day missing", [](nlohmann::json& f) { f["months"][0]["levels"].erase(30); }, "Farvardin holds 30 levels, not 31"},
        {"Esfand short", [](nlohmann::json& f) { f["months"][11]["levels"].erase(29); }, "Esfand holds 29 levels, not 30"},
        {"days out of order", [](nlohmann::json& f) { f["months"][3]["levels"][4]["day"] = 6; },
         "Tir day 5 is refused: its \"day\" is not 5"},
        {"bad reference", [](nlohmann::json& f) { f["months"][4]["levels"][0]["ref"] = "13/1"; },
         "Mordad day 1 is refused: its \"ref\" \"13/1\" is not a month/day"},
        {"bad layout", [](nlohmann::json& f) { f["months"][6]["levels"][9]["cells"].erase(0); },
         "Mehr day 10 is refused: its 2 cells are not a multiple of 3"},
        {"two rewards", [](nlohmann::json& f) { f["months"][7]["rewards"].erase(2); }, "Aban does not list its three rewards"},
        {"bad reward", [](nlohmann::json& f) { f["months"][8]["rewards"][1]["type"] = "Gold"; },
         "Azar reward 2: unknown reward type \"Gold\""},
        {"eleven months", [](nlohmann::json& f) { f["months"].erase(11); }, "lists 11 months, not twelve"},
        {"thirteen months", [](nlohmann::json& f) { f["months"].push_back(f["months"][0]); }, "more than twelve months"},
        {"no months", [](nlohmann::json& f) { f.erase("months"); }, "no \"months\" list"},
    };
    for (const auto& c : cases) {
        // A fresh file for each case, so one change never carries over into the next.
        nlohmann::json file = SmallDailyFile();
        c.spoil(file);
        const auto parsed = DailyChalengeManager::Parse(file.dump(), {});
        EXPECT_FALSE(parsed.ok()) << c.what;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
        // Months read before the fault are not handed out, so a refused file can't give a
        // shortened year.
        EXPECT_TRUE(parsed.months.empty()) << c.what;
    }
    // Cutting the text after 5000 characters leaves broken JSON, which must come back as a refusal
    // and not as an exception out of Parse.
    EXPECT_FALSE(DailyChalengeManager::Parse(SmallDailyFile().dump().substr(0, 5000), {}).ok());
}

}  // namespace
