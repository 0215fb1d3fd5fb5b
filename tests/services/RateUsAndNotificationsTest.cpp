/*
 * Checks what a game start leaves behind: the scheduled return reminders, the stored rating and
 * the file of the simulated notification center. The fixture boots the real root on a data
 * directory of its own, and Boot may run several times in one test to play restarts over the same
 * preferences and files. Reminders are read back through a second center opened on the same file,
 * so what counts is what reached the disk. The last test starts no game and hands the center
 * damaged files directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/UrlOpener.hpp"
#include "platform/sdk/Notifications.hpp"
#include "platform/sdk/Vendors.hpp"
#include "platform/sim/SimNotificationCenter.hpp"
#include "services/MarketsVersion.hpp"
#include "services/NotificationManager.hpp"
#include "services/RateUsManager.hpp"
#include "tests/support/GameProcess.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/Strings.hpp"

#include "AppInfo.hpp"

namespace {

namespace fs = std::filesystem;

class ServicesBootTest : public testsupport::RootTest {
protected:
    ServicesBootTest() {
        // The process id and the test name keep parallel runs and neighbouring tests out of each
        // other's files.
        dataDir = fs::temp_directory_path() / ("doranik-services-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    ~ServicesBootTest() override {
        // The game goes first, while its directory and the URL opener are still there.
        root.reset();
        // The opener captures this fixture, so it must be gone before the fixture is.
        engine::UrlOpener::Install(nullptr);
        MarketsVersion::SetRunningVersionForTests(doranik::app_info::kVersion);
        fs::remove_all(dataDir);
    }
    // The version is set before the root starts, so the services see it from the beginning of the
    // start.
    void Boot(const std::string& version = doranik::app_info::kVersion) {
        MarketsVersion::SetRunningVersionForTests(version);
        prefs().SetInt("play", 4);
        StartRoot();
        engine::UrlOpener::Install([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Frame();
    }
    std::vector<sdk::ScheduledNotification> Scheduled() const {
        return sim::SimNotificationCenter(dataDir / sim::SimNotificationCenter::kFileName).Scheduled();
    }
    // Collects over all boots of a test; nothing clears it.
    std::vector<std::string> opened;
};

TEST_F(ServicesBootTest, EachStartReplacesTheReturnRemindersWithFreshOnes) {
    Boot();
    const std::int64_t firstStart = wallClock.LocalEpochSeconds();
    auto scheduled = Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].Title, Strings::Get("notification.quests.title"));
    EXPECT_EQ(scheduled[0].Text, Strings::Get("notification.quests.text"));
    EXPECT_EQ(scheduled[0].ChannelId, "Chanel " + Strings::Get("notification.quests.title"));
    // Three days in seconds, 259200, counted from the start itself; the return reminder below
    // waits seven.
    EXPECT_EQ(scheduled[0].FireTime, firstStart + 3 * 86400);
    EXPECT_EQ(scheduled[0].SmallIcon, "small_icon");
    EXPECT_EQ(scheduled[1].Title, Strings::Get("notification.return.title"));
    EXPECT_EQ(scheduled[1].FireTime, firstStart + 7 * 86400);

    // A daily-reward reminder, then the game started again the next day: only the two new reminders.
    NotificationManager::Instance()->SendNotification("gift", "ready", 1440);
    NotificationManager::Instance()->SendNotification("gift", "ready again", 1440);
    // A second reminder with the same title adds to the first instead of replacing it: 2 from the
    // start and 2 gifts.
    EXPECT_EQ(Scheduled().size(), 4u);
    wallClock.Advance(86400);
    Boot();
    scheduled = Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    // The delays count from the second start, so the quests reminder moves from day 3 to day 4.
    EXPECT_EQ(scheduled[0].FireTime, firstStart + 86400 + 3 * 86400) << "a daily player never sees the reminders";
    EXPECT_EQ(scheduled[1].FireTime, firstStart + 86400 + 7 * 86400);
    // Channels are registered once per title, and they outlive the cancelling.
    const auto channels = sim::SimNotificationCenter(dataDir / sim::SimNotificationCenter::kFileName).Channels();
    // Quests, return and gift: the second boot and the repeated gift added no duplicates.
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[2].Id, "Chanel gift");
    // The prefix is joined to the whole channel id, not to the title, and without a space.
    EXPECT_EQ(channels[2].Name, "ChannelChanel gift");
    EXPECT_EQ(channels[2].Description, "notificationsChanel gift");

    // What the game scheduled, as the command line lists it.
    root.reset();
    const auto run = testsupport::RunGame("", "--notifications --data-dir '" + dataDir.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("2 notifications scheduled"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(Strings::Get("notification.return.text")), std::string::npos) << run.output;
}

TEST_F(ServicesBootTest, ARatingHoldsForItsVersionAndTheMarketPageOpens) {
    Boot("1.2");
    EXPECT_TRUE(RateUsManager::Instance()->IsFirstTime());
    EXPECT_FALSE(RateUsManager::Instance()->IsRated());
    RateUsManager::Instance()->Rate();
    EXPECT_TRUE(RateUsManager::Instance()->IsRated());
    // The whole list is compared, so a page opened twice would fail as well.
    EXPECT_EQ(opened, (std::vector<std::string>{"bazaar://details?id=com.brimox.doranik"}));
    Boot("1.2");
    EXPECT_TRUE(RateUsManager::Instance()->IsRated()) << "kept across a restart";
    Boot("1.3");
    EXPECT_FALSE(RateUsManager::Instance()->IsRated()) << "asked again after an update";
    EXPECT_FALSE(RateUsManager::Instance()->IsFirstTime());
}

TEST(NotificationFile, ABrokenFileCountsAsEmptyAndIsRewrittenWhole) {
    const fs::path dir = fs::temp_directory_path() / ("doranik-notify-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / sim::SimNotificationCenter::kFileName;
    // In turn: no text, JSON cut short, a list where an object belongs, and a fire time that is
    // text instead of a number.
    for (const char* broken : {"", "{\"scheduled\": [", "[1,2]", "{\"scheduled\":[{\"fireTime\":\"soon\"}]}"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the center opens the file.
        std::ofstream(file) << broken;
        sim::SimNotificationCenter center(file);
        EXPECT_TRUE(center.Scheduled().empty()) << broken;
        center.RegisterChannel({"c", "n", "d"});
        center.Schedule({"c", "t", "x", "s", "l", 100});
        center.Schedule({"nope", "t", "x", "s", "l", 50});  // no such channel: refused
        // A new center reads the file again: only the entry at 100 is there, as the one at 50
        // named an unregistered channel.
        EXPECT_EQ(sim::SimNotificationCenter(file).Scheduled().size(), 1u) << broken;
    }
    fs::remove_all(dir);
}

}  // namespace
