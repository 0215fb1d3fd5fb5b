/*
 * Runs the game twice over one in-memory preference store and checks that coins, the unlocked
 * level and the play count come back, then checks command line parsing. The fixture owns both
 * clocks and installs the store, and each Boot returns a root whose lifetime is one run of the
 * game.
 */
#include <gtest/gtest.h>

#include "app/GameRoot.hpp"
#include "app/LaunchOptions.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

// Boots the real composition root twice over one store: what a restart sees.
class GameRootRestartTest : public ::testing::Test {
protected:
    // The store is installed once per test and not in Boot, since a fresh store there would give
    // the second run nothing to load.
    void SetUp() override {
        testsupport::ResetGlobals();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    }
    void TearDown() override {
        testsupport::ResetGlobals();
        engine::PlayerPrefs::Uninstall();
    }
    std::unique_ptr<GameRoot> Boot() {
        auto root = std::make_unique<GameRoot>(clock, wallClock);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a root.
        EXPECT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
        clock.Advance(1.0 / 60.0);
        root->world().Step();
        return root;
    }
    engine::ManualClockSource clock;
    engine::ManualWallClock wallClock{testsupport::kTestEpoch};
};

TEST_F(GameRootRestartTest, ProgressSurvivesARestart) {
    {
        auto root = Boot();
        ASSERT_NE(Player::Instance(), nullptr);
        ASSERT_TRUE(root->dataStore()->IsLoaded());
        EXPECT_EQ(Player::Instance()->NumberOfPlay(), 1);
        Player::Instance()->AddCoin(250, false);
        Player::Instance()->ChangeUnlockLevel(3);
        // Saved by hand so that the result does not rest on a timed save or on what the destructor
        // does; the closing brace then ends the first run.
        root->dataStore()->SaveDatas();
    }
    EXPECT_EQ(Player::Instance(), nullptr) << "the singleton goes with its world";
    auto root = Boot();
    EXPECT_EQ(Player::Instance()->Coin(), 250);
    EXPECT_EQ(Player::Instance()->UnlockedLevel(), 3);
    EXPECT_EQ(Player::Instance()->NumberOfPlay(), 2);
}

TEST(LaunchOptionsTest, ParsesFlagsAndRefusesBadOnes) {
    auto ok = ParseLaunchOptions({"--data-dir", "/tmp/x", "--seed", "77", "--frames", "5", "--headless"});
    EXPECT_TRUE(ok.error.empty());
    EXPECT_EQ(ok.options.dataDir, "/tmp/x");
    EXPECT_EQ(ok.options.seed, 77u);
    EXPECT_EQ(ok.options.frames, 5);
    // Only the first entry names its type, and the nested braces after it are converted to that
    // type.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--seed", "x1"}, {"--frames", "0"},
                                         {"--data-dir"}, {"--data-dir", ""}, {"--fly"}}) {
        EXPECT_FALSE(ParseLaunchOptions(bad).error.empty()) << bad[0];
    }
}

}  // namespace
