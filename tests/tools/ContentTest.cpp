// Checks on the committed level content: it loads and validates, it has the
// promised shape, and the recorded seed makes it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameRoot.hpp"
#include "core/GameRules.hpp"
#include "core/LevelCatalogue.hpp"
#include "tools/levels/Content.hpp"
#include "tools/levels/Generator.hpp"

using namespace levels;

namespace {

// Set during static initialisation, before the first test runs, and read by the file readers
// below.
const std::filesystem::path kContent = GameRoot::DefaultContentDirectory();
const LevelCatalogue::Rules kRules{GameRules::kColoumNumber, GameRules::kTileFacesPerSet};
const std::set<std::string> kRewardTypes = {"Coin", "Shuffle", "Hint", "Undo", "NoAds", "WheelTicket", "QuestStar"};

// The file is read on the first call and kept in a function-local static, so the tests of one
// process share a single parse. Nothing here reports a failed read, which is why tests assert the
// level count before they index into the track.
const StoredTrack& Main() {
    static const StoredTrack track = [] {
        StoredTrack t;
        ReadMain(kContent / "levels" / "main.json", t);
        return t;
    }();
    return track;
}

// The tool's reader fills all three parts in one pass: the levels as one run of days, the rewards
// as one inner list a month, and the lengths as one day count a month.
struct DailyFile {
    StoredTrack track;
    std::vector<std::vector<RewardSpec>> rewards;
    std::vector<int> lengths;
};
const DailyFile& Daily() {
    static const DailyFile file = [] {
        DailyFile f;
        ReadDaily(kContent / "levels" / "daily.json", f.track, &f.rewards, &f.lengths);
        return f;
    }();
    return file;
}

}  // namespace

TEST(Content, TheMainLevelsLoadThroughTheGamesCatalogue) {
    // This goes through the game's own loader and rules, while Main() uses the tools' reader.
    // Expecting the same count from both keeps the two readers in step on one file.
    auto result = LevelCatalogue::LoadFile(kContent / "levels" / "main.json", kRules);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.levels.size(), static_cast<std::size_t>(kMainLevels));
    ASSERT_EQ(Main().levels.size(), static_cast<std::size_t>(kMainLevels));
    EXPECT_EQ(Main().version, kGeneratorVersion);
    EXPECT_EQ(Main().seed, kDefaultSeed);
    const auto& first = Main().levels.front().layout;
    EXPECT_EQ(first.cells.size(), 9u);
    EXPECT_EQ(first.Sheets(), 1);
    EXPECT_EQ(first.types, 3);
    for (std::size_t i = 0; i < Main().levels.size(); ++i) {
        const auto& l = Main().levels[i];
        ASSERT_LE(l.layout.cells.size(), 210u) << i + 1;
        // Neighbouring levels must not share a shape. The first level has no neighbour before it,
        // and the message prints i + 1 because levels are numbered from one.
        if (i > 0) {
            ASSERT_NE(l.knobs.shape, Main().levels[i - 1].knobs.shape) << i + 1;
        }
    }
    std::size_t hardest = 0;
    for (std::size_t i = 1; i < Main().levels.size(); ++i) {
        // Hardest here means the most tiles. The strict comparison keeps the earliest level when
        // several tie.
        if (Main().levels[i].layout.cells.size() > Main().levels[hardest].layout.cells.size()) hardest = i;
    }
    EXPECT_GE(Main().levels[hardest].layout.Sheets(), 6);
}

TEST(Content, TheDailyFileHoldsTwelveMonthsOfLevelsAndRewards) {
    const auto& d = Daily();
    // Six months of 31 and six of 30 make 186 + 180 = 366 days, the highest day number that is cut
    // again further down.
    const std::vector<int> lengths = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30};
    EXPECT_EQ(d.lengths, lengths);
    ASSERT_EQ(d.track.levels.size(), static_cast<std::size_t>(kDailyLevels));
    EXPECT_EQ(d.track.seed, kDefaultSeed);
    ASSERT_EQ(d.rewards.size(), 12u);
    for (const auto& month : d.rewards) {
        ASSERT_EQ(month.size(), 3u);
        for (const auto& r : month) {
            EXPECT_TRUE(kRewardTypes.count(r.type)) << r.type;
            EXPECT_GT(r.amount, 0);
        }
    }
    for (std::size_t i = 0; i < d.track.levels.size(); ++i) {
        // An empty string from Validate means the level was accepted; otherwise the text shows up
        // in the failure. Days are numbered from one, so index 0 becomes level 1.
        EXPECT_EQ(LevelCatalogue::Validate(*d.track.levels[i].layout.ToLevel(static_cast<int>(i) + 1), kRules), "")
            << "daily " << i + 1;
    }
    // The month names in order, as the daily challenge looks them up.
    std::ifstream in(kContent / "levels" / "daily.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    for (const char* name : kMonthNames) {
        // Each search starts where the last name was found, so a month that stands earlier in the
        // file than its predecessor is not found. The match is on raw text, including the single
        // space after the colon, so a change in how the file is formatted fails here too.
        at = text.find("\"month\": \"" + std::string(name) + "\"", at);
        ASSERT_NE(at, std::string::npos) << name;
    }
}

TEST(Content, TheChestsCoverTheWholeClimb) {
    std::ifstream in(kContent / "progress_gifts.json");
    // With exceptions switched off, bad JSON gives a discarded value instead of a throw, and so
    // does a file that cannot be opened, since it reads as empty.
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    ASSERT_TRUE(j.contains("gifts") && j["gifts"].is_array());
    int reached = 0, index = 0;
    for (const auto& g : j["gifts"]) {
        // The first chest takes 15 levels and each later one 20, so chests fall at 15, 35, 55 and
        // so on.
        EXPECT_EQ(g.value("goal", 0), index == 0 ? 15 : 20) << index;
        EXPECT_TRUE(kRewardTypes.count(g["reward"].value("type", std::string()))) << index;
        EXPECT_GT(g["reward"].value("amount", 0), 0) << index;
        reached += g.value("goal", 0);
        ++index;
    }
    EXPECT_GE(reached, kMainLevels);
    // Taking the last goal off again gives the chest before it, which must come before the final
    // level. With 2120 levels, for example, the last chest stands at 2135 and the one before at
    // 2115.
    EXPECT_LT(reached - 20, kMainLevels) << "no chest lies wholly past the last level";
}

TEST(Content, TheRecordedSeedCutsTheCommittedLayoutsAgain) {
    ASSERT_EQ(Main().levels.size(), static_cast<std::size_t>(kMainLevels));
    ASSERT_EQ(Daily().track.levels.size(), static_cast<std::size_t>(kDailyLevels));
    const auto shapes = ShapeSequence(Main().seed, Track::Main, kMainLevels);
    for (int n : {1, 2, 7, 10, 20, 99, 250, 777, 1234, 2000, 2119, 2120}) {
        const StoredLevel& stored = Main().levels[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(ShapeIndex(stored.knobs.shape), shapes[static_cast<std::size_t>(n - 1)]) << n;
        // The plan comes from the stored knobs, so this repeats the cutting alone and not the
        // search that settled on those knobs. That keeps it cheap enough to sample levels from the
        // whole range.
        Layout again = BuildLayout(PlanOf(stored, Track::Main, n), Main().seed);
        EXPECT_EQ(again.cells, stored.layout.cells) << n;
        EXPECT_EQ(again.types, stored.layout.types) << n;
    }
    for (int day : {1, 100, 366}) {
        const StoredLevel& stored = Daily().track.levels[static_cast<std::size_t>(day - 1)];
        Layout again = BuildLayout(PlanOf(stored, Track::Daily, day), Daily().track.seed);
        EXPECT_EQ(again.cells, stored.layout.cells) << "daily " << day;
    }
}

TEST(Content, TheWholeRunMakesTheFirstLevelsAgain) {
    // Generation, measurement and adjustment from nothing but the seed: the
    // first levels are small enough to do it here.
    ASSERT_GE(Main().levels.size(), 4u);
    // Only four shapes are asked for, so the comparison also relies on the start of the sequence
    // not depending on its length.
    const auto shapes = ShapeSequence(Main().seed, Track::Main, 4);
    for (int n = 1; n <= 4; ++n) {
        Plan plan = PlanLevel(Main().seed, Track::Main, n, shapes[static_cast<std::size_t>(n - 1)]);
        // The default options are part of what is compared: changing them can alter the result and
        // fail this test with the content untouched.
        Generated g = GenerateLevel(Main().seed, plan, GenerateOptions{});
        EXPECT_EQ(g.layout.cells, Main().levels[static_cast<std::size_t>(n - 1)].layout.cells) << n;
        EXPECT_EQ(g.layout.types, Main().levels[static_cast<std::size_t>(n - 1)].layout.types) << n;
    }
}
