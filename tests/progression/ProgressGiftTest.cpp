/*
 * Covers the level chests from their JSON file to the single payout. Each goal counts levels from
 * the chest before it, so a chest's level is a running sum: 15, 15 + 20 = 35, 35 + 20 = 55. The
 * fixture tests look chests up by level, claim them and follow the claimed flags through the
 * preferences and a restart. The file tests need no world and check that one bad entry empties the
 * whole list and leaves a reason.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/PreferenceStore.hpp"
#include "tests/progression/RewardFixture.hpp"

using namespace testsupport;

namespace {

class ProgressGifts : public RewardTest {
protected:
    ProgressGift& Chest(std::size_t i) { return gifts_->GiftsOfStage.at(i); }
};

TEST_F(ProgressGifts, ChestsSitAtTheEndOfTheirStretch) {
    EXPECT_EQ(Chest(0).LevelNumber(), 15);
    EXPECT_EQ(Chest(1).LevelNumber(), 35);
    EXPECT_EQ(Chest(2).LevelNumber(), 55);
    // The table touches both sides of the boundaries: 15 still belongs to chest 0 and 16 to chest
    // 1, 55 to chest 2 and 56 to none.
    struct Case {
        int level;
        int chest;  // -1: none
    } cases[] = {{1, 0}, {14, 0}, {15, 0}, {16, 1}, {35, 1}, {36, 2}, {55, 2}, {56, -1}, {0, -1}, {-3, -1}};
    for (const Case& c : cases) {
        ProgressGift* next = gifts_->NextGift(c.level);
        // Compares addresses: NextGift has to return the chest inside GiftsOfStage, not a copy, so
        // that a claim through it marks the real one.
        EXPECT_EQ(next, c.chest < 0 ? nullptr : &Chest(static_cast<std::size_t>(c.chest))) << "level " << c.level;
    }
    EXPECT_TRUE(gifts_->IsProgressAvailableThisLevel(PlayedLevel(20)));
    EXPECT_FALSE(gifts_->IsProgressAvailableThisLevel(PlayedLevel(56)));
    // Its goal is valid, but it was never put into the manager's list, and a chest gets its level
    // from its place there.
    ProgressGift stray(15, RewardType::Coin, 1);
    EXPECT_EQ(stray.LevelNumber(), 0);
    EXPECT_FALSE(stray.IsClaimable());
}

TEST_F(ProgressGifts, ChestsPastTheLastLevelAreLeftOut) {
    // The sums are 2110, 2120 and 2140, and the third lies past the last level, so even level 2121
    // finds no chest.
    Restart({ProgressGift(2110, RewardType::Coin, 1), ProgressGift(10, RewardType::Coin, 1),
             ProgressGift(20, RewardType::Coin, 1)});
    ASSERT_EQ(gifts_->AvailableGift().size(), 2u);  // 2110 and 2120, not 2140
    EXPECT_EQ(gifts_->NextGift(2120), &gifts_->GiftsOfStage[1]);
    EXPECT_EQ(gifts_->NextGift(2121), nullptr);
}

TEST_F(ProgressGifts, AChestOpensOnceEvenAcrossARestart) {
    int told = 0;
    auto token = ProgressGiftManager::OnGiftClaimed.Subscribe([&](ProgressGift& g) {
        EXPECT_EQ(&g, &Chest(0));
        ++told;
    });
    player->ChangeUnlockLevel(15);
    ASSERT_TRUE(Chest(0).IsClaimable());
    EXPECT_FALSE(Chest(1).IsClaimable());
    EXPECT_TRUE(Chest(0).Claim());
    EXPECT_FALSE(Chest(0).Claim());
    EXPECT_EQ(player->Coin(), 100);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Chest0", -1), 1);
    store->SaveDatas();

    // The claimed flag is tied to the position in the list, through the key Chest0, so reordering
    // chests would move old claims to other ones.
    Restart({ProgressGift(15, RewardType::Coin, 100), ProgressGift(20, RewardType::Hint, 2)});
    EXPECT_TRUE(gifts_->GiftsOfStage[0].Claimed);
    EXPECT_FALSE(gifts_->GiftsOfStage[1].Claimed);
    EXPECT_FALSE(gifts_->GiftsOfStage[0].Claim());
    EXPECT_EQ(player->Coin(), 100);
}

TEST_F(ProgressGifts, ClaimedFlagsAreSavedAndLoadedUnderChestKeys) {
    Chest(1).SetClaim(true);
    gifts_->Save();
    // Reading with -1 as the fallback tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Chest0", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Chest1", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Chest2", -1), 0);
    // Changed without telling the manager: Load must replace the flag in memory with the stored
    // one.
    engine::PlayerPrefs::SetInt("Chest2", 1);
    EXPECT_TRUE(gifts_->Load());
    EXPECT_FALSE(Chest(0).Claimed);
    EXPECT_TRUE(Chest(1).Claimed);
    EXPECT_TRUE(Chest(2).Claimed);
}

TEST(ProgressGiftFile, StrictReader) {
    auto ok = ProgressGiftManager::Parse(
        R"({"gifts": [{"goal": 15, "reward": {"type": "Coin", "amount": 100}},
                      {"goal": 20, "reward": {"type": "NoAds", "amount": 0}}]})");
    ASSERT_TRUE(ok.ok()) << ok.error;
    ASSERT_EQ(ok.gifts.size(), 2u);
    EXPECT_EQ(ok.gifts[1].PassedLevelGoal, 20);
    EXPECT_EQ(ok.gifts[1].Reward.TypeOfGift, RewardType::NoAds);

    // The message is matched by a piece. Fractions are refused, not cut off, 99999999999 does not
    // fit a 32-bit int, and Coin is refused with 0 although NoAds above passes with it. In the
    // last text chest 1, counted from zero, is at fault, and the good chest 0 is dropped with it.
    struct Case {
        const char* json;
        const char* error;  // a piece of the reason
    } cases[] = {
        {"", "not valid JSON"},
        {R"({"gifts": [)", "not valid JSON"},
        {R"([1, 2])", "no \"gifts\" list"},
        {R"({"gifts": {}})", "no \"gifts\" list"},
        {R"({"gifts": []})", "no chest"},
        {R"({"gifts": [3]})", "chest 0: not an object"},
        {R"({"gifts": [{"reward": {"type": "Coin", "amount": 1}}]})", "\"goal\" is missing"},
        {R"({"gifts": [{"goal": 1.5, "reward": {"type": "Coin", "amount": 1}}]})", "not a whole number"},
        {R"({"gifts": [{"goal": 0, "reward": {"type": "Coin", "amount": 1}}]})", "out of range"},
        {R"({"gifts": [{"goal": 99999999999, "reward": {"type": "Coin", "amount": 1}}]})", "out of range"},
        {R"({"gifts": [{"goal": 5}]})", "\"reward\" is missing"},
        {R"({"gifts": [{"goal": 5, "reward": {"amount": 1}}]})", "\"type\" is missing"},
        {R"({"gifts": [{"goal": 5, "reward": {"type": "Gem", "amount": 1}}]})", "unknown reward type \"Gem\""},
        {R"({"gifts": [{"goal": 5, "reward": {"type": "Coin"}}]})", "\"amount\" is missing"},
        {R"({"gifts": [{"goal": 5, "reward": {"type": "Coin", "amount": 0}}]})", "amount 0 is out of range"},
        {R"({"gifts": [{"goal": 5, "reward": {"type": "Coin", "amount": 1}},
                       {"goal": 5, "reward": {"type": "Hint", "amount": -2}}]})",
         "chest 1: amount -2"},
    };
    for (const Case& c : cases) {
        auto parsed = ProgressGiftManager::Parse(c.json);
        EXPECT_FALSE(parsed.ok()) << c.json;
        EXPECT_TRUE(parsed.gifts.empty()) << c.json;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.json << " -> " << parsed.error;
    }
}

TEST(ProgressGiftFile, ABadFileLeavesNoChestsAndSaysWhy) {
    LogCapture log;
    // Per process: another build's suite may run this test at the same moment.
    const auto dir = std::filesystem::temp_directory_path() / ("doranik_gifts_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "progress_gifts.json";
    { std::ofstream(path) << R"({"gifts": [{"goal": 15, "reward": {"type": "Gold", "amount": 5}}]})"; }
    // The stream was a temporary that closed at the end of its statement, so the text is written
    // out before it is read here.
    EXPECT_TRUE(ProgressGiftManager::LoadFile(path).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown reward type \"Gold\""));
    EXPECT_TRUE(ProgressGiftManager::LoadFile(dir / "missing.json").empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be read"));
    // The checks above are EXPECTs, which do not end the test, so this clean-up is reached after a
    // failed one too.
    std::filesystem::remove_all(dir);
}

TEST(ProgressGiftFile, TheAuthoredChestsLoad) {
    const auto gifts = ProgressGiftManager::LoadFile(std::filesystem::path(DORANIK_CONTENT_DIR) / "progress_gifts.json");
    // Pins the authored content: changing the number of chests, the first or the fourth means
    // changing this test too. It is an ASSERT because front() and index 3 are invalid on an empty
    // list.
    ASSERT_EQ(gifts.size(), 107u);
    EXPECT_EQ(gifts.front().PassedLevelGoal, 15);
    EXPECT_EQ(gifts.front().Reward.TypeOfGift, RewardType::Coin);
    EXPECT_EQ(gifts.front().Reward.Amount, 100);
    EXPECT_EQ(gifts[3].Reward.TypeOfGift, RewardType::Hint);
}

}  // namespace
