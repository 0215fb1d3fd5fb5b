/*
 * Checks the seven-day gift cycle and the prize wheel across repeated starts of a small world.
 * Build wires the profile, perks, gifts and wheel together; StartAt stands for closing the game
 * and opening it at a chosen time, so whatever survives it has passed through the preferences.
 * Tests that plant a damaged value write it to the preferences while the store pointer is null,
 * which skips the save that could overwrite it. The last test needs no world and feeds JSON text
 * straight to the parsers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/PerkHint.hpp"
#include "core/PerkManager.hpp"
#include "core/PerkShuffle.hpp"
#include "core/PerkUndo.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/SecureValue.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace testsupport;

namespace {

const std::vector<Reward> kGifts = {{RewardType::Coin, 10}, {RewardType::Coin, 20}, {RewardType::Hint, 1},
                                    {RewardType::NoAds, 0}, {RewardType::WheelTicket, 2}, {RewardType::Coin, 60},
                                    {RewardType::Coin, 70}};

// Makes each prize tell which segment it came from: index 0 pays 10 coins, index 6 pays 70.
std::vector<DailyGift> Segments(std::vector<float> chances) {
    std::vector<DailyGift> gifts;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        gifts.push_back({Reward(RewardType::Coin, static_cast<int>(i + 1) * 10), chances[i], ""});
    }
    return gifts;
}

// The profile, the perks, the daily reward and the wheel, as the start-up scene has them.
class DailyGifts : public WorldTest {
protected:
    // The default level 30 lies below the Hint perk's 40 and above the 5 of Shuffle and Undo, so a
    // Hint gift meets a locked perk. The level is written on every call, before any component
    // exists to load it, and so replaces what an earlier save stored.
    void Build(int unlocked = 30) {
        prefs().SetInt("unlock", unlocked);
        auto& w = world();
        auto& storeObject = w.CreateObject("DataStore");
        auto& playerObject = w.CreateObject("Player");
        auto& perkObject = w.CreateObject("PerkManager");
        auto& rewardObject = w.CreateObject("DailyRewardManager");
        auto& wheelObject = w.CreateObject("DailyWheelManager");
        // The store takes the addresses of the other four objects, so they must exist before it is
        // configured; their components can follow later.
        store = &storeObject.AddComponentWith<DataStore>([&](DataStore& s) {
            s.Nodes = {DataClientInfo(&playerObject), DataClientInfo(&perkObject), DataClientInfo(&rewardObject),
                       DataClientInfo(&wheelObject)};
        });
        player = &playerObject.AddComponent<Player>();
        perkObject.AddComponentWith<PerkManager>([](PerkManager& m) {
            m.PerksData = {PerkData{PerksType::Hint, "perk_hint", 60, 2.0f, 40, SecureInt::Zero},
                           PerkData{PerksType::Shuffle, "perk_shuffle", 45, 2.0f, 5, SecureInt::Zero},
                           PerkData{PerksType::Undo, "perk_undo", 30, 2.0f, 5, SecureInt::Zero}};
        });
        w.CreateObject("Hint", &perkObject).AddComponent<PerkHint>();
        w.CreateObject("Shuffle", &perkObject).AddComponent<PerkShuffle>();
        w.CreateObject("Undo", &perkObject).AddComponent<PerkUndo>();
        daily = &rewardObject.AddComponentWith<DailyRewardManager>([](DailyRewardManager& d) { d.DailyRewards = kGifts; });
        wheel = &wheelObject.AddComponentWith<DailyWheelManager>(
            [](DailyWheelManager& d) { d.DailyGifts = Segments({0.1f, 0.25f, 0.05f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f}); });
        Step();
    }
    // The game started again at this local time.
    void StartAt(std::int64_t now) {
        // Saving has to come first, as the store belongs to the world that RebuildWorld replaces.
        // With a null store, as on the first call, the preferences stay as they are.
        if (store) store->SaveDatas();
        RebuildWorld();
        wallClock.Set(now);
        Build();
    }

    // Components of the current world, not owned here. Build assigns all four anew, so a copy
    // taken before StartAt must not be used after it.
    DataStore* store = nullptr;
    Player* player = nullptr;
    DailyRewardManager* daily = nullptr;
    DailyWheelManager* wheel = nullptr;
};

TEST_F(DailyGifts, AGiftWaitsOnlyAFullDayAfterTheLastAndTheCycleRunsSevenDays) {
    const std::int64_t evening = kTestEpoch + 8 * 3600;  // 20:00
    StartAt(evening);
    ASSERT_TRUE(daily->DailyRewardAvailable()) << "first start ever";
    EXPECT_EQ(daily->CurrentDay(), 0);
    std::int64_t t = evening;
    std::vector<int> coins;
    // Each round claims at t, then starts once a minute too early and once exactly on time. The
    // early start must not move the wait, or the second would find no gift.
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(daily->DailyRewardAvailable());
        const int before = player->Coin();
        ASSERT_TRUE(daily->ClaimToday());
        coins.push_back(player->Coin() - before);
        EXPECT_FALSE(daily->ClaimToday()) << "once per wait";
        StartAt(t + 24 * 3600 - 60);  // 23:59 later
        EXPECT_FALSE(daily->DailyRewardAvailable());
        t += 24 * 3600;
        StartAt(t);  // 24:00 later
    }
    // The Hint perk is still locked (level 40): its gift is paid as its price; no-ads as 100 coins.
    EXPECT_EQ(coins, (std::vector<int>{10, 20, 60, 100, 0, 60, 70}));
    EXPECT_EQ(wheel->WheelTickets(), 2);
    EXPECT_EQ(daily->CurrentDay(), 0) << "after the seventh gift the cycle starts over";
    EXPECT_TRUE(daily->DailyRewardAvailable());
}

TEST_F(DailyGifts, AStoredDayOutsideTheCycleStartsItOver) {
    // Seven gifts have indexes 0 to 6, so 7 is the nearest bad value above and -1 the nearest
    // below; the long ones lie at the ends of the 32-bit range.
    for (int stored : {7, 8, -1, -2147483647, 2147483647}) {
        prefs().SetInt("LastDayReward", stored);
        StartAt(kTestEpoch);
        EXPECT_EQ(daily->CurrentDay(), 0) << stored;
        ASSERT_NE(daily->GetRewardWithIndex(daily->CurrentDay()), nullptr);
        store = nullptr;  // the damaged value must not be written back first
    }
    EXPECT_EQ(daily->GetRewardWithIndex(7), nullptr);
    EXPECT_EQ(daily->GetRewardWithIndex(-1), nullptr);
}

TEST_F(DailyGifts, TicketsNeverGoBelowZeroAndStayMaskedAcrossARestart) {
    StartAt(kTestEpoch);
    std::vector<std::pair<int, int>> changes;
    auto token = DailyWheelManager::OnTicketChanged.Subscribe([&](int now, int old) { changes.push_back({now, old}); });
    Reward(RewardType::WheelTicket, 2).Claim({0, 0}, false);
    EXPECT_TRUE(wheel->Pay(1));
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 0}, {1, 2}}));
    EXPECT_FALSE(wheel->Pay(2));
    EXPECT_EQ(wheel->WheelTickets(), 1);
    wheel->ChangeTickect(-5);
    EXPECT_EQ(wheel->WheelTickets(), 0);
    wheel->AddTicket(3);
    // This holds only if Encrypt gives the same result for the same number. No save is called
    // before it, so AddTicket itself has to write the preference.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("WheelTicket", 0), SecureInt::Encrypt(3));
    StartAt(kTestEpoch + 60);
    EXPECT_EQ(wheel->WheelTickets(), 3);
}

TEST_F(DailyGifts, TheWheelLandsOnSegmentsAsOftenAsTheirWeights) {
    StartAt(kTestEpoch);
    int won = -1;
    auto token = DailyWheelManager::OnWheelRotated.Subscribe([&](DailyGift& gift) { won = gift.Reward.Amount; });
    const int coins = player->Coin();
    wheel->ClaimReward(6);
    EXPECT_EQ(won, 70);
    EXPECT_EQ(player->Coin(), coins + 70);

    constexpr int kSpins = 100000;
    std::vector<int> hits(DailyWheelManager::kSegments, 0);
    for (int i = 0; i < kSpins; ++i) ++hits[static_cast<std::size_t>(wheel->GetRewardIndex())];
    // The weights are relative, so each share is taken of their sum, not of an assumed 1.
    double total = 0.0;
    for (const DailyGift& g : wheel->DailyGifts) total += g.Chance;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const double p = wheel->DailyGifts[i].Chance / total;
        // Hits follow a binomial spread. The 0.05 segment expects 5000 with sigma sqrt(100000 *
        // 0.05 * 0.95), about 69, so it may miss by about 345; five sigma makes a chance failure
        // rarer than one in a million.
        const double sigma = std::sqrt(kSpins * p * (1.0 - p));
        EXPECT_NEAR(hits[i], kSpins * p, 5.0 * sigma) << "segment " << i;
        // The figure: --gtest_output=xml lists each segment's hits against its expected count.
        RecordProperty("segment" + std::to_string(i), std::to_string(hits[i]) + " of " + std::to_string(kSpins * p));
    }
}

TEST_F(DailyGifts, AnOwedWheelSpinIsPaidAtStartAndOneOutsideTheSegmentsIsDropped) {
    struct Case {
        int stored;
        int coins;  // paid at the start
    };
    for (const Case c : {Case{2, 30}, Case{7, 80}, Case{8, 0}, Case{-1, 0}, Case{2147483647, 0}}) {
        StartAt(kTestEpoch);
        const int before = player->Coin();
        prefs().SetInt(DailyWheelManager::kOwedSpinKey, c.stored);
        store = nullptr;  // the value goes in as a damaged file would hold it
        StartAt(kTestEpoch + 60);
        EXPECT_EQ(player->Coin(), before + c.coins) << c.stored;
        EXPECT_EQ(wheel->OwedSpin(), -1) << c.stored;
        // The key must go after a payment as well as after a refusal, or the next start would meet
        // the same spin again.
        EXPECT_FALSE(prefs().HasKey(DailyWheelManager::kOwedSpinKey)) << c.stored;
    }
}

TEST(WheelFile, RefusesWeightsThatAreNotAboveZero) {
    // Puts the given text, unquoted, as the weight of the fourth of eight segments, so a case can
    // also supply a JSON string or null.
    auto file = [](const std::string& chance) {
        std::string segments;
        for (int i = 0; i < 8; ++i) {
            segments += std::string(i ? "," : "") + "{\"reward\": {\"type\": \"Coin\", \"amount\": 10}, \"chance\": " +
                        (i == 3 ? chance : "0.1") + "}";
        }
        return "{\"segments\": [" + segments + "]}";
    };
    // Shows that the other seven segments are accepted, so the refusals below come from the one
    // weight.
    EXPECT_TRUE(DailyWheelManager::Parse(file("0.0001")).ok());
    for (const char* bad : {"0", "-0.5", "\"0.1\"", "1e400", "null"}) {
        const auto parsed = DailyWheelManager::Parse(file(bad));
        EXPECT_FALSE(parsed.ok()) << bad;
        EXPECT_TRUE(parsed.gifts.empty()) << bad;
    }
    // The message counts from one: index 3 is reported as segment 4.
    EXPECT_NE(DailyWheelManager::Parse(file("0")).error.find("segment 4: chance 0"), std::string::npos);
    EXPECT_FALSE(DailyWheelManager::Parse("{\"segments\": []}").ok());
    EXPECT_FALSE(DailyRewardManager::Parse("{\"days\": [{\"type\": \"Coin\", \"amount\": 5}]}").ok());
}

}  // namespace
