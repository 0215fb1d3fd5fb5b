/*
 * Checks the ad manager's rules over simulated networks: daily caps, which provider's video is
 * shown, which callback runs, and the reports for interstitials and banners. A typical test builds
 * the world, prepares a zone so that videos load, shows one through Watch and compares callbacks,
 * counters and saved preferences. Restarts are played by RebuildWorld followed by Build, with the
 * wall clock moved by hand to choose the day.
 */
#include <gtest/gtest.h>

#include "ads/AdManagerExtentions.hpp"
#include "ads/ShowContentAndAdsManager.hpp"
#include "engine/PreferenceStore.hpp"
#include "tests/ads/AdFixture.hpp"

namespace {

using testsupport::AdTest;

// Counters instead of flags, so a callback that runs twice shows up as 2.
struct Outcome {
    int success = 0;
    int failure = 0;
};

class AdManagerTest : public AdTest {
protected:
    // Shows a loaded video of the zone and waits for it to end.
    Outcome Watch(AdZoneType zone) {
        Outcome o;
        // The callbacks write to the local o, so they have to run before Watch returns. The step
        // below gives a 0.2-second video three times its length.
        AdManager::ShowAdd(zone, [&] { ++o.success; }, [&] { ++o.failure; });
        StepSeconds(0.6);
        return o;
    }
};

// Uses up one zone after another, then moves the clock an hour on with a restart and finally past
// midnight without one. The first move must keep the counts and the second must clear them. The
// hour has to stay within the test epoch's day for this to hold.
TEST_F(AdManagerTest, EachRewardedZoneStopsAtItsDailyCapAndStartsAgainOnTheNextLocalDay) {
    Build();
    for (AdZoneType zone : {AdZoneType::FreeCoin, AdZoneType::FreeSlot, AdZoneType::DailyWheel, AdZoneType::FreePerk,
                            AdZoneType::QuestStar}) {
        const int cap = AdManagerExtentions::VideoPerDay(zone);
        for (int i = 0; i < cap; ++i) {
            Prepare(zone);
            ASSERT_TRUE(AdManager::AdVideoAvailable(zone)) << AdZoneName(zone) << " show " << i;
            EXPECT_EQ(Watch(zone).success, 1);
        }
        EXPECT_EQ(AdManager::RemainingAddForZoneType(zone), 0);
        int offered = 0;
        // The token is kept in a variable so that the subscription lasts through the Prepare
        // below.
        auto token = AdManager::onVideoNeeded.Subscribe([&](AdZoneType) { ++offered; });
        Prepare(zone);
        EXPECT_EQ(offered, 0) << "a capped zone asks the networks for nothing";
        EXPECT_FALSE(AdManager::AdVideoAvailable(zone));
        EXPECT_EQ(prefs().GetInt(AdZoneName(zone)), cap) << "the count is saved at each show";
    }
    // A restart later the same day keeps the counts.
    wallClock.Advance(3600);
    RebuildWorld();
    Build();
    EXPECT_EQ(AdManager::RemainingAddForZoneType(AdZoneType::FreeCoin), 0);
    // Past midnight every zone starts again, while the game runs.
    wallClock.Set(testsupport::kTestEpoch - testsupport::kTestEpoch % 86400 + 86400 + 60);
    // The clock stands 60 seconds into the next day, and asking for the remaining count is enough
    // to bring back FreeCoin's full cap of 5.
    EXPECT_EQ(AdManager::RemainingAddForZoneType(AdZoneType::FreeCoin), 5);
    Prepare(AdZoneType::FreeCoin);
    EXPECT_TRUE(AdManager::AdVideoAvailable(AdZoneType::FreeCoin));
    // DailyWheel was at its cap an hour earlier, so a saved 0 shows that the new day reached the
    // preferences too, for a zone nobody asked about.
    EXPECT_EQ(prefs().GetInt("DailyWheel"), 0) << "the old day's counts do not come back at the next start";
}

// Guards against measuring a day as 24 hours since the last show. The videos are watched at 23:00
// and the restart comes at hour 33, which is 09:00 the next day, just ten hours later.
TEST_F(AdManagerTest, APlayerWhoWatchesLateInTheEveningFindsFreshCountsNextMorning) {
    // Cutting off the remainder of 86400 gives the midnight that began the test epoch's day.
    const std::int64_t dayStart = testsupport::kTestEpoch - testsupport::kTestEpoch % 86400;
    wallClock.Set(dayStart + 23 * 3600);
    Build();
    for (int i = 0; i < 5; ++i) {
        Prepare(AdZoneType::FreeCoin);
        Watch(AdZoneType::FreeCoin);
    }
    ASSERT_EQ(AdManager::RemainingAddForZoneType(AdZoneType::FreeCoin), 0);
    // Ten hours later: less than a day since the last show, but another day.
    wallClock.Set(dayStart + 33 * 3600);
    RebuildWorld();
    Build();
    EXPECT_EQ(AdManager::RemainingAddForZoneType(AdZoneType::FreeCoin), 5);
}

// Saved times run past the 32-bit seconds of January 2038 like any other day.
TEST_F(AdManagerTest, CountsKeptForTheDayAlsoAfter2038) {
    // Above 2147483647, the largest signed 32-bit value, so a save time squeezed into 32 bits
    // would come back as another day and the count would be lost.
    const std::int64_t after2038 = 2208988800;  // 2040-01-01 00:00 UTC
    wallClock.Set(after2038 + 10 * 3600);
    Build();
    for (int i = 0; i < 5; ++i) {
        Prepare(AdZoneType::FreeCoin);
        Watch(AdZoneType::FreeCoin);
    }
    ASSERT_EQ(AdManager::RemainingAddForZoneType(AdZoneType::FreeCoin), 0);
    // From a start at 10:00, one more hour stays well inside the same day.
    wallClock.Advance(3600);
    RebuildWorld();
    Build();
    EXPECT_EQ(AdManager::RemainingAddForZoneType(AdZoneType::FreeCoin), 0) << "a restart the same day keeps the count";
}

// The table reads true when the second provider ranks at least as high as the first. Equal
// providers give true, as the pair of two Adivery entries shows, so this is not a strict ordering.
TEST_F(AdManagerTest, CompairPrortyFollowsTheProviderOrder) {
    struct Case {
        AdProviders current, next;
        bool expected;
    };
    const Case cases[] = {
        {AdProviders::TapsellPlus, AdProviders::Adivery, true},  {AdProviders::Adivery, AdProviders::TapsellPlus, false},
        {AdProviders::Brimox, AdProviders::TapsellPlus, true},   {AdProviders::Dummy, AdProviders::Tapsell, true},
        {AdProviders::Tapsell, AdProviders::Dummy, false},       {AdProviders::Adivery, AdProviders::Adivery, true},
        {AdProviders::Adivery, AdProviders::SabaSell, false},    {AdProviders::SabaSell, AdProviders::Tapligh, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdManagerExtentions::CompairProrty(c.current, c.next), c.expected)
            << AdProviderName(c.current) << " then " << AdProviderName(c.next);
    }
}

TEST_F(AdManagerTest, OneLoadedVideoPerZoneAndProviderAndTheHigherRankedNetworkShowsIt) {
    Build();
    Prepare(AdZoneType::FreeCoin);
    // The repeated request must not add a second video for a provider that already has one loaded.
    Prepare(AdZoneType::FreeCoin);
    ASSERT_EQ(ads->AvailableVideoAds().size(), 2u) << "Tapsell Plus and Adivery, once each";
    // Which network answers first is left open; the two entries just have to differ.
    EXPECT_NE(ads->AvailableVideoAds()[0].Provider, ads->AvailableVideoAds()[1].Provider);
    EXPECT_EQ(Watch(AdZoneType::FreeCoin).success, 1);
    // The ledgers of the simulated networks prove which one really showed the video, independently
    // of the manager's own list.
    EXPECT_EQ(adivery->network().ledger().impressions, 1);
    EXPECT_EQ(tapsell->network().ledger().impressions, 0);
    ASSERT_EQ(ads->AvailableVideoAds().size(), 1u);
    EXPECT_EQ(ads->AvailableVideoAds()[0].Provider, AdProviders::TapsellPlus);
}

// Each row forces one ending by setting its chance to 0 or 1, so no randomness is left in the
// outcome. The world and the preferences are renewed per row; otherwise the count of 1 expected
// below would grow from row to row.
TEST_F(AdManagerTest, ShowAddRunsExactlyOneActionForEveryEnding) {
    struct Case {
        const char* what;
        double skip, showFail;
        int success, failure, watchedEvents;
    };
    const Case cases[] = {
        {"watched to the end", 0.0, 0.0, 1, 0, 1},
        {"closed before the reward", 1.0, 0.0, 0, 1, 0},
        {"failed to show", 0.0, 1.0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        RebuildWorld();
        prefs().DeleteAll();
        auto settings = Quick();
        settings.skip = c.skip;
        settings.showFail = c.showFail;
        Build(settings);
        int watched = 0;
        auto token = AdManager::OnVideoWatched.Subscribe([&](AdZoneType) { ++watched; });
        Prepare(AdZoneType::LastChance);
        ASSERT_TRUE(AdManager::AdVideoAvailable(AdZoneType::LastChance)) << c.what;
        const Outcome o = Watch(AdZoneType::LastChance);
        EXPECT_EQ(o.success, c.success) << c.what;
        EXPECT_EQ(o.failure, c.failure) << c.what;
        EXPECT_EQ(watched, c.watchedEvents) << c.what;
        EXPECT_EQ(ads->WatchedCount(AdZoneType::LastChance), 1) << c.what << ": counted whatever the outcome";
        EXPECT_FALSE(AdManager::IsVideoPlaying()) << c.what;
    }
    // Nothing loaded: neither action, nothing counted.
    Outcome none;
    // Only LastChance was prepared, so FreeSlot has nothing to show. The sum of both counters must
    // be 0, since a failure callback would also be wrong here.
    AdManager::ShowAdd(AdZoneType::FreeSlot, [&] { ++none.success; }, [&] { ++none.failure; });
    StepSeconds(0.5);
    EXPECT_EQ(none.success + none.failure, 0);
    EXPECT_EQ(ads->WatchedCount(AdZoneType::FreeSlot), 0);
}

TEST_F(AdManagerTest, OnTheEditorTheStandInGrantsEveryRewardedVideoAtOnce) {
    Build(Quick(), AdPlatform::Editor);
    ASSERT_EQ(ads->AvailableProviders().size(), 1u);
    AdManager::PrepareAdd(AdZoneType::FreeCoin);
    EXPECT_TRUE(AdManager::AdVideoAvailable(AdZoneType::FreeCoin));
    int watched = 0;
    auto token = AdManager::OnVideoWatched.Subscribe([&](AdZoneType) { ++watched; });
    Outcome o;
    AdManager::ShowAdd(AdZoneType::FreeCoin, [&] { ++o.success; }, [&] { ++o.failure; });
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(watched, 0) << "no analytics from a development run";
}

// The first turn only raises the call count from 0 to 1. From then on a turn finds it at 1, shows
// the interstitial and leaves it there, so the watched count runs 0, 1, 2, 3.
TEST_F(AdManagerTest, BetweenLevelsTheFirstTurnShowsNothingAndEveryLaterOneAnInterstitial) {
    Build();
    const int expectedShown[] = {0, 1, 2, 3};
    for (int turn = 0; turn < 4; ++turn) {
        ShowContentAndAdsManager::PrepareAd();  // no profile: nothing asked for
        AdManager::PrepareAdd(AdZoneType::Interstitial);
        StepSeconds(0.2);
        // An ad is ready on each turn, so the first turn shows nothing by rule and not for want of
        // an ad.
        ASSERT_TRUE(ShowContentAndAdsManager::IsVideoAvailable());
        ShowContentAndAdsManager::ShowContentOrAds();
        StepSeconds(0.3);
        EXPECT_EQ(ads->WatchedCount(AdZoneType::Interstitial), expectedShown[turn]) << "turn " << turn;
        EXPECT_EQ(ShowContentAndAdsManager::NumberOfCall(), 1) << "showing one leaves the count where it was";
    }
}

TEST_F(AdManagerTest, ABannerShownByANetworkIsReportedAndHidingItReportsItGone) {
    Build();
    std::vector<bool> reports;
    auto token =
        AdManager::OnStandardBannerAvailable.Subscribe([&](const StandardBannerInfo&, bool on) { reports.push_back(on); });
    // The adapter is drawn at random among the ready ones; the house ads serve no banners.
    for (int i = 0; i < 20 && ads->AvailableStandardBanners().empty(); ++i) {
        // Repeated because a draw may pick the house adapter, which brings no banner. The loop
        // stops at the first banner, and that is why exactly one true report is expected before
        // the false.
        AdManager::ShowStandardBanner(StandardBannerInfo(AdZoneType::StandardBanner, AdProviders::Brimox));
        StepSeconds(0.2);
    }
    ASSERT_EQ(ads->AvailableStandardBanners().size(), 1u);
    EXPECT_NE(ads->AvailableStandardBanners()[0].Providers(), AdProviders::Brimox);
    AdManager::HideStandardBanner(AdZoneType::StandardBanner);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ads->AvailableStandardBanners().empty());
}

TEST_F(AdManagerTest, AVideoCountsAsPlayingFromItsShowToItsEnd) {
    Build();
    Prepare(AdZoneType::FreeCoin);
    // Neither callback is needed: a show without them must still start and end. The flag is
    // checked with no step in between, so it has to be set inside ShowAdd.
    AdManager::ShowAdd(AdZoneType::FreeCoin, nullptr, nullptr);
    EXPECT_TRUE(AdManager::IsVideoPlaying());
    StepSeconds(0.6);
    EXPECT_FALSE(AdManager::IsVideoPlaying());
}

}  // namespace
