/*
 * Feeds perk settings to PerkDataFile as JSON text and as files, and checks both what is accepted
 * and how a refusal is reported. Parse works on text, fills a vector and returns a message, while
 * Load takes a path and answers a missing or faulty file with the built-in settings and an error
 * in the log. Results are read by index, because entries come back in the order Hint, Shuffle,
 * Undo. A LogCapture has to be in place before Load runs, or its log lines go unseen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/GameRoot.hpp"
#include "core/GameRules.hpp"
#include "core/PerkDataFile.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

constexpr int kMaxLevel = GameRules::kMaxLevel;

TEST(PerkDataFile, TheShippedSettingsAreAcceptedAndMatchTheBuiltInOnes) {
    testsupport::LogCapture log;
    auto perks = PerkDataFile::Load(GameRoot::DefaultContentDirectory() / "perks.json", kMaxLevel);
    // Load falls back to the built-in settings on failure, so the comparison below would also pass
    // for a broken file. Only the absence of errors shows that the shipped file was really
    // accepted.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    auto defaults = PerkDataFile::Defaults();
    ASSERT_EQ(perks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(perks[i].Type, defaults[i].Type);
        EXPECT_EQ(perks[i].Image, defaults[i].Image);
        EXPECT_EQ(perks[i].Cost, defaults[i].Cost);
        EXPECT_FLOAT_EQ(perks[i].Duration, defaults[i].Duration);
        EXPECT_EQ(perks[i].UnlockLevel, defaults[i].UnlockLevel);
        // Charges belong to the player's progress and not to the settings, so a freshly loaded
        // perk starts with none.
        EXPECT_EQ(perks[i].ChargeCount(), 0);
    }
    // Hint opens first, then Shuffle, then Undo; each costs less than a few levels' stars pay (5 coins a star).
    EXPECT_LT(perks[0].UnlockLevel, perks[1].UnlockLevel);
    EXPECT_LT(perks[1].UnlockLevel, perks[2].UnlockLevel);
    // The limit is 75 coins, which is what 15 stars pay at 5 coins each; a cost of exactly 75
    // still passes.
    for (const auto& p : perks) EXPECT_LE(p.Cost, 5 * 3 * 5) << PerksTypeName(p.Type);
}

TEST(PerkDataFile, EntriesComeBackInPerkOrderWhateverTheFileOrder) {
    std::vector<PerkData> out;
    // Zero is a valid cost and duration, and 2120 has to stay within kMaxLevel or this text would
    // be refused.
    const std::string json = R"({"perks": [
        {"type": "Undo", "image": "u", "cost": 0, "duration": 0, "unlockLevel": 1},
        {"type": "Hint", "image": "h", "cost": 7, "duration": 2.5, "unlockLevel": 2120},
        {"type": "Shuffle", "image": "s", "cost": 3, "duration": 1, "unlockLevel": 9}]})";
    ASSERT_EQ(PerkDataFile::Parse(json, kMaxLevel, out), "");
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].Type, PerksType::Hint);
    EXPECT_EQ(out[0].Cost, 7);
    EXPECT_FLOAT_EQ(out[0].Duration, 2.5f);
    EXPECT_EQ(out[0].UnlockLevel, 2120);
    EXPECT_EQ(out[2].Type, PerksType::Undo);
    EXPECT_EQ(out[2].Cost, 0) << "free";
}

TEST(PerkDataFile, AFaultyFileIsRefusedWithItsReason) {
    // The fields in rest are pasted in as raw text, so a case can leave one out, repeat one or add
    // an unknown one.
    auto entry = [](const std::string& type, const std::string& rest) {
        return R"({"type": ")" + type + R"(", "image": "x", )" + rest + "}";
    };
    const std::string ok = R"("cost": 1, "duration": 1, "unlockLevel": 1)";
    auto file = [&](const std::string& hint, const std::string& shuffle, const std::string& undo) {
        return R"({"perks": [)" + hint + "," + shuffle + "," + undo + "]}";
    };
    struct Case {
        std::string json;
        std::string message;
    };
    // Each case holds one text and a fragment of the expected message. A cost of 60.0 is refused
    // like 1.5, so a whole number must also be written as one. Hint, Shuffle, Hint both repeats
    // Hint and lacks Undo, and the repeat is what gets reported.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"perks": [)", "not valid JSON"},
        {R"({"levels": []})", "one field \"perks\""},
        {file(entry("Hint", ok), entry("Shuffle", ok), entry("Hint", ok)), "Hint is listed 2 times"},
        {file(entry("Hint", ok), entry("Shuffle", ok), entry("Jump", ok)), "unknown type \"Jump\""},
        {file(entry("Hint", R"("cost": -5, "duration": 1, "unlockLevel": 1)"), entry("Shuffle", ok), entry("Undo", ok)),
         "cost"},
        {file(entry("Hint", R"("cost": 1.5, "duration": 1, "unlockLevel": 1)"), entry("Shuffle", ok), entry("Undo", ok)),
         "whole number"},
        {file(entry("Hint", R"("cost": 1, "duration": 60, "unlockLevel": 1)"), entry("Shuffle", ok), entry("Undo", ok)),
         "duration"},
        {file(entry("Hint", R"("cost": 1, "duration": 1, "unlockLevel": 0)"), entry("Shuffle", ok), entry("Undo", ok)),
         "unlock level"},
        {file(entry("Hint", R"("cost": 1, "duration": 1, "unlockLevel": 9999)"), entry("Shuffle", ok), entry("Undo", ok)),
         "unlock level"},
        {file(entry("Hint", R"("cost": 1, "duration": 1)"), entry("Shuffle", ok), entry("Undo", ok)), "lacks \"unlockLevel\""},
        {file(entry("Hint", ok + R"(, "colour": 3)"), entry("Shuffle", ok), entry("Undo", ok)), "unknown field \"colour\""},
        {file(entry("Hint", ok + R"(, "cost": 2)"), entry("Shuffle", ok), entry("Undo", ok)), "\"cost\" is given twice in perks[0]"},
        {file(entry("Hint", ok), entry("Shuffle", ok), entry("Undo", ok)) + " x", "not valid JSON"},
        {"\xEF\xBB\xBF" + file(entry("Hint", ok), entry("Shuffle", ok), entry("Undo", ok)), "byte-order mark"},
        {file(entry("Hint", R"("cost": 60.0, "duration": 1, "unlockLevel": 1)"), entry("Shuffle", ok), entry("Undo", ok)),
         "whole number"},
        {R"({"perks": [], "perks": []})", "\"perks\" is given twice in the top-level object"},
    };
    for (const Case& c : cases) {
        std::vector<PerkData> out;
        const std::string error = PerkDataFile::Parse(c.json, kMaxLevel, out);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n -> " << error;
        // A refusal must leave the output empty, even when the faulty entry follows good ones.
        EXPECT_TRUE(out.empty()) << c.json;
    }
}

TEST(PerkDataFile, AnUnreadableOrBadFileGivesTheBuiltInSettingsAndALogLine) {
    testsupport::LogCapture log;
    auto missing = PerkDataFile::Load("/nonexistent/perks.json", kMaxLevel);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be read"));
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing[0].Cost, PerkDataFile::Defaults()[0].Cost);

    // The process id keeps test runs going on at the same time from sharing one file.
    auto path = std::filesystem::temp_directory_path() / ("doranik-perks-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << R"({"perks": [{"type": "Hint"}]})";
    // Drops the error from the missing file, so the check below can only match the second load.
    log.Clear();
    auto bad = PerkDataFile::Load(path, kMaxLevel);
    // Removed before the assertions, so a failing one cannot leave the file behind.
    std::filesystem::remove(path);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "lacks"));
    ASSERT_EQ(bad.size(), 3u);
    EXPECT_EQ(bad[2].UnlockLevel, PerkDataFile::Defaults()[2].UnlockLevel);
}

}  // namespace
