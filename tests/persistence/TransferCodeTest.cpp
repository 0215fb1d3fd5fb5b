/*
 * Carries a player's progress from one preference store to another as a typed code, and checks
 * what arrives, what stays behind and what is refused. The tests fill a store with sample keys,
 * export them, decode the text and import the entries, comparing PlayerEntries before and after as
 * the measure of equality. They do this at four levels: on SQLite files, on stores in memory,
 * through the command with scripted answers, and by running the game itself. The failure tests
 * require a refused, declined or unwritable import to leave the receiving progress as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/TransferCommand.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "persistence/TransferCode.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "tests/support/GameProcess.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

namespace fs = std::filesystem;
using TransferCode::Refusal;

// A player well on the way: a key of every kind the game writes, and the device's own beside them.
void FillProgress(engine::IPreferenceStore& store, int levels) {
    store.SetInt("coin", 1234);
    // The summary's level comes from here: 300 levels give 301, and the later tests expect 61 and
    // 101 in the same way.
    store.SetInt("unlock", levels + 1);
    store.SetInt("play", 57);
    store.SetInt("NoAds", 1);
    for (int i = 0; i < levels; ++i) {
        // Runs through 1, 2, 3 as i grows (i = 1 gives 1 + 7 % 3 = 2), so neighbouring levels
        // differ and a mix-up between them would show.
        store.SetInt("StarOfLevel" + std::to_string(i), 1 + (i * 7) % 3);
        store.SetInt("ClaimedStarOfLevel" + std::to_string(i), 1 + (i * 7) % 3);
    }
    for (const char* perk : {"Hint", "Shuffle", "Undo"}) store.SetInt(perk, 3);
    // Whole chests only: 300 levels give 20, 40 levels give 2.
    for (int i = 0; i < levels / 15; ++i) store.SetInt("Chest" + std::to_string(i), 1);
    store.SetInt("QuestTime", 1774094400);
    // A time past what an int holds: 64 bits in the store, 64 bits in the code.
    store.SetInt64("LastRewardTime", 1'774'094'400'123);
    // The first amount is 0, so a key holding zero has to travel like the others and not be
    // dropped as if absent.
    for (int i = 0; i < 5; ++i) store.SetInt("QuestAmount" + std::to_string(i), i * 4);
    store.SetInt("PassLevel", levels);
    store.SetInt("PassLevelP01", 1);
    store.SetInt("1405-Farvardin-12complete", 1);
    store.SetInt("1405-Farvardin-12Star", 3);
    store.SetInt("WheelTicket", -1001);
    store.SetFloat("SpendedToomaan", 89000.5f);
    store.SetString("SpecialKey", "StarterPack");
    store.SetInt("BoardBackground3", 1);
    store.SetInt("CurrentBoard", 3);
    store.SetInt("CurrentBlockes", 1);
    store.SetString("text", "بله, \"quoted\"\n");
    // The device's own.
    store.SetInt("Sound", 1);
    store.SetInt("Quality", 2);
    store.SetInt("FreeCoin", 4);
    store.SetString("ClickedInterstialBanner0", "https://example.invalid/a");
    store.SetString("Versions", "{}");
}

// Gives each test its own pair of data directories, "old" to export from and "new" to import into.
class TransferCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep suites running at the same time out of each
        // other's files.
        root = fs::temp_directory_path() / ("doranik-transfer-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files under the same name, and their keys would
        // mix with this test's.
        fs::remove_all(root);
        fs::create_directories(root / "old");
        fs::create_directories(root / "new");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    testsupport::LogCapture log;
};

TEST_F(TransferCodeTest, RoundTripIntoAFreshDataDirectoryKeepsEveryKeyOfThePlayer) {
    std::string code;
    std::vector<TransferCode::Entry> before;
    {
        auto old = platform::SqlitePreferenceStore::Open(root / "old" / "prefs.db");
        ASSERT_TRUE(old);
        FillProgress(*old, 300);
        ASSERT_TRUE(old->Save());
        // Taken from the same store as the code, while it is still open, to be compared with the
        // reopened target at the end.
        before = TransferCode::PlayerEntries(*old);
        code = TransferCode::Export(*old);
    }
    ASSERT_FALSE(code.empty());
    // Readable aloud: the alphabet without I, L, O, U, in groups of four.
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Counting from 0, the dashes stand at 4, 9, 14 and so on, one after each four symbols.
        if (i % 5 == 4) {
            EXPECT_EQ(code[i], '-') << i;
        } else {
            EXPECT_NE(std::string_view("0123456789ABCDEFGHJKMNPQRSTVWXYZ").find(code[i]), std::string_view::npos) << i;
        }
    }
    std::printf("transfer code for 300 levels: %zu characters, %zu keys\n", code.size(), before.size());

    {
        auto fresh = platform::SqlitePreferenceStore::Open(root / "new" / "prefs.db");
        // The target starts with a setting that must survive, a coin count that must be
        // overwritten and a level the sender never had.
        fresh->SetInt("Sound", 0);
        fresh->SetInt("coin", 5);
        fresh->SetInt("StarOfLevel900", 2);  // of the replaced progress: must go
        ASSERT_TRUE(fresh->Save());
        // Typed by hand: lower case, spaces for dashes, O for zero.
        std::string typed = code;
        // The zero case comes before the lower-casing branch, so the O stays a capital while the
        // letters around it turn small.
        for (char& c : typed) {
            if (c == '-') c = ' ';
            else if (c == '0') c = 'O';
            else c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const auto decoded = TransferCode::Decode(typed);
        ASSERT_TRUE(decoded.ok()) << decoded.detail;
        const auto summary = TransferCode::Summarise(decoded.entries);
        EXPECT_EQ(summary.level, 301);
        EXPECT_EQ(summary.coins, 1234);
        ASSERT_TRUE(TransferCode::Import(*fresh, decoded.entries));
    }
    // The importing store was closed at the end of its block, so this reads what reached the disk
    // and not what was held in memory.
    auto reopened = platform::SqlitePreferenceStore::Open(root / "new" / "prefs.db");
    // Equality works both ways: a lost key fails it, and so would StarOfLevel900 left over from
    // the replaced progress.
    EXPECT_EQ(TransferCode::PlayerEntries(*reopened), before) << "every key of the player, type and value";
    EXPECT_EQ(reopened->GetInt64("LastRewardTime"), 1'774'094'400'123) << "a 64-bit time travels too";
    // The default of 7 tells a stored 0 from a missing key.
    EXPECT_EQ(reopened->GetInt("Sound", 7), 0) << "the new device keeps its own settings";
    for (const char* device : {"Quality", "FreeCoin", "ClickedInterstialBanner0", "Versions"}) {
        EXPECT_FALSE(reopened->HasKey(device)) << device;
    }
    EXPECT_TRUE(TransferCode::CanUndo(*reopened));
}

TEST_F(TransferCodeTest, RefusesDamagedNewerAndOverlongCodes) {
    engine::MemoryPreferenceStore store;
    FillProgress(store, 40);
    const std::string code = TransferCode::Export(store);
    ASSERT_TRUE(TransferCode::Decode(code).ok());

    // Any one symbol changed into another.
    constexpr std::string_view kSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    int changed = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        std::string typo = code;
        // The shift runs from 1 to 31 and is never a multiple of 32, so the symbol always changes.
        // At i = 0 it moves by 1, at i = 30 by 31, and at i = 31 by 1 again.
        typo[i] = kSymbols[(kSymbols.find(code[i]) + 1 + i % 31) % 32];
        const auto decoded = TransferCode::Decode(typo);
        EXPECT_EQ(decoded.refusal, Refusal::Damaged) << "symbol " << i;
        ++changed;
    }
    // Makes sure the loop really tried symbols; an almost empty code would otherwise pass
    // unnoticed.
    EXPECT_GT(changed, 50);

    struct Case {
        std::string text;
        Refusal refusal;
    };
    const std::vector<TransferCode::Entry> entries = TransferCode::PlayerEntries(store);
    // The kind of refusal matters as well as the refusal: separators alone count as Empty, version
    // 0 is Damaged while one above the current is Newer, and an overlong text is TooLong although
    // its symbols are all valid.
    const Case cases[] = {
        {code.substr(0, code.size() - 1), Refusal::Damaged},
        {code.substr(0, code.size() - 5), Refusal::Damaged},
        {code.substr(0, code.size() / 2), Refusal::Damaged},
        {code.substr(5), Refusal::Damaged},
        {code + "-0000", Refusal::Damaged},
        {code + "U", Refusal::Damaged},
        {"", Refusal::Empty},
        {" - ", Refusal::Empty},
        {"HELLO-WORLD", Refusal::Damaged},
        {TransferCode::Encode(entries, TransferCode::kVersion + 1), Refusal::Newer},
        {TransferCode::Encode(entries, 0), Refusal::Damaged},
        {std::string(TransferCode::kMaxCodeLength + 1, '0'), Refusal::TooLong},
    };
    for (const Case& c : cases) {
        const auto decoded = TransferCode::Decode(c.text);
        EXPECT_EQ(decoded.refusal, c.refusal) << c.text.substr(0, 40) << ": " << decoded.detail;
        // A refused code hands back no entries at all, so a caller cannot import the readable part
        // of it.
        EXPECT_TRUE(decoded.entries.empty());
    }

    // A code of the first version, before 64-bit values, still reads.
    std::vector<TransferCode::Entry> older;
    for (const auto& entry : entries) {
        if (!std::holds_alternative<std::int64_t>(entry.second)) older.push_back(entry);
    }
    // Proves the sample held a 64-bit value to leave out; without one, the old format would be
    // tested on the same entries as the new.
    ASSERT_LT(older.size(), entries.size());
    const auto first = TransferCode::Decode(TransferCode::Encode(older, TransferCode::kOldestVersion));
    EXPECT_TRUE(first.ok()) << first.detail;
    EXPECT_EQ(first.entries.size(), older.size());
}

TEST_F(TransferCodeTest, TheCommandAsksBeforeReplacingAndARefusalChangesNothing) {
    engine::MemoryPreferenceStore source;
    FillProgress(source, 60);
    const std::string code = TransferCode::Export(source);

    // The command works on the process-wide store, so the test installs one in memory, and takes
    // it away again at the end.
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    Strings::Install(testsupport::GameStrings());
    auto& store = engine::PlayerPrefs::Store();
    store.SetInt("coin", 5);
    store.SetInt("unlock", 3);
    const auto mine = TransferCode::PlayerEntries(store);
    // Runs the command once with the given text as the user's input; out and err are replaced on
    // every call, so each check sees only the latest run.
    auto run = [&](LaunchOptions o, const std::string& answer, std::string& out, std::string& err) {
        std::istringstream in(answer);
        std::ostringstream o1, o2;
        const int exitCode = RunTransferCommand(o, in, o1, o2);
        out = o1.str();
        err = o2.str();
        return exitCode;
    };
    LaunchOptions import;
    std::string out, err;

    std::string typo = code;
    // Position 7 lies inside the second group, past the dash at 4, and the choice between A and B
    // guarantees a real change.
    typo[7] = typo[7] == 'A' ? 'B' : 'A';
    import.importCode = typo;
    // The yes is already waiting in the input, so the refusal must come from the code and not from
    // a missing answer.
    EXPECT_EQ(run(import, "y\n", out, err), 1);
    EXPECT_NE(err.find(Strings::Get("transfer.refused.damaged")), std::string::npos) << err;
    EXPECT_EQ(TransferCode::PlayerEntries(store), mine);

    import.importCode = code;
    EXPECT_EQ(run(import, "n\n", out, err), 1);
    // The question shows both sides: level 61 and 1234 coins coming in, level 3 and 5 coins about
    // to be replaced.
    EXPECT_NE(out.find(Strings::Format("transfer.confirm", {"61", "1234", "3", "5"})), std::string::npos) << out;
    EXPECT_EQ(TransferCode::PlayerEntries(store), mine) << "declined: nothing taken over";

    // The yes of the installed language is accepted as an answer.
    EXPECT_EQ(run(import, Strings::Get("dialog.yes") + "\n", out, err), 0);
    EXPECT_EQ(TransferCode::PlayerEntries(store), TransferCode::PlayerEntries(source));

    LaunchOptions undo;
    undo.undoImport = true;
    // The input is empty, so the undo has to go through without an answer.
    EXPECT_EQ(run(undo, "", out, err), 0);
    EXPECT_EQ(TransferCode::PlayerEntries(store), mine) << "the replaced progress comes back whole";
    EXPECT_EQ(run(undo, "", out, err), 1) << "one import, one undo";
    EXPECT_NE(err.find(Strings::Get("transfer.no_undo")), std::string::npos);
    engine::PlayerPrefs::Uninstall();
}

// A store whose disk refuses the write: the import leaves memory as the disk has it.
class FullDiskStore : public engine::MemoryPreferenceStore {
protected:
    // Reports every commit as failed, whatever the changes are.
    bool Commit(const std::vector<engine::PrefChange>&) override { return false; }
};

TEST_F(TransferCodeTest, AFailedWriteKeepsTheProgressAsItWas) {
    engine::MemoryPreferenceStore source;
    FillProgress(source, 20);
    FullDiskStore store;
    store.SetInt("coin", 5);
    store.SetInt("StarOfLevel0", 1);
    const auto mine = TransferCode::PlayerEntries(store);
    EXPECT_FALSE(TransferCode::Import(store, TransferCode::PlayerEntries(source)));
    EXPECT_EQ(TransferCode::PlayerEntries(store), mine);
    // A failed import must not leave an undo behind either, since nothing was replaced.
    EXPECT_FALSE(TransferCode::CanUndo(store));
}

TEST_F(TransferCodeTest, TheGameMovesProgressBetweenDataDirectories) {
    const std::string dirs = "--data-dir " + (root / "old").string();
    {
        auto old = platform::SqlitePreferenceStore::Open(root / "old" / "prefs.db");
        FillProgress(*old, 100);
        // Saved and then closed with the block, so the game process finds the finished file and no
        // second open handle on it.
        ASSERT_TRUE(old->Save());
    }
    auto exported = testsupport::RunGame("", dirs + " --export-progress");
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    // The code alone on the first line; what it holds follows (on stderr).
    const std::string code = exported.output.substr(0, exported.output.find('\n'));
    EXPECT_NE(exported.output.find("level 101, 1234 coins"), std::string::npos) << exported.output;
    // The temporary stream closes at the end of this statement, so the answer is on disk before
    // the game reads it as its input.
    std::ofstream(root / "yes") << "y\n";
    auto imported = testsupport::RunGame("", "--data-dir " + (root / "new").string() + " --import-progress " + code +
                                                 " <" + (root / "yes").string());
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    auto target = platform::SqlitePreferenceStore::Open(root / "new" / "prefs.db");
    auto source = platform::SqlitePreferenceStore::Open(root / "old" / "prefs.db");
    // Both files are opened afresh after the two runs, which also shows that exporting left the
    // source's progress in place to compare with.
    EXPECT_EQ(TransferCode::PlayerEntries(*target), TransferCode::PlayerEntries(*source));
    auto help = testsupport::RunGame("", "--help");
    EXPECT_NE(help.output.find("--import-progress CODE"), std::string::npos);
}

}  // namespace
