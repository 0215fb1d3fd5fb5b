/*
 * Runs the SQLite preference store against real files and judges it by what a later opening finds
 * there. Most tests write and save in one scope, let the store close, then reopen the same path; a
 * RawDb on that file changes or inspects it without the store knowing. Set and Get turn variant
 * values into typed calls, and PageReaderAgrees holds a second reader against the store. The Make
 * functions produce damaged files for one table-driven test. The crash test forks RunWriter, kills
 * it, collects its progress with ReadReports and checks the remains with HoldsCompleteGeneration.
 */
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "platform/sqlite/StorePageReader.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "tests/platform/StoreTestSupport.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using platform::SqlitePreferenceStore;
using namespace storetest;

class SqlitePreferenceStoreTest : public StoreFileTest {};

// Comparing bits tells -0.0f (0x80000000) from 0.0f, which == calls equal. The copy through memcpy
// is the defined way to look at them; reading the float through an integer pointer is not.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A variant holds one alternative at a time, so at most one of these lines stores something. int
// and std::int64_t are kept apart because they go through different setters.
void Set(SqlitePreferenceStore& store, const std::string& key, const engine::PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const std::int64_t* wide = std::get_if<std::int64_t>(&value)) store.SetInt64(key, *wide);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
}

// Reads the key as the type `like` holds.
engine::PrefValue Get(const SqlitePreferenceStore& store, const std::string& key, const engine::PrefValue& like) {
    // The defaults are values that no test here stores, so a missing key shows up as a mismatch
    // instead of passing by chance.
    if (std::holds_alternative<int>(like)) return store.GetInt(key, -12345);
    if (std::holds_alternative<std::int64_t>(like)) return store.GetInt64(key, -12345);
    if (std::holds_alternative<float>(like)) return store.GetFloat(key, -12345.0f);
    return store.GetString(key, "missing");
}

// The page reader, used when SQLite cannot open a file, must read what SQLite
// reads from every file a kill leaves (the -wal's committed frames, not the
// ones cut short).
::testing::AssertionResult PageReaderAgrees(const fs::path& file, const SqlitePreferenceStore& store) {
    const auto read = platform::StorePageReader::Read(file, platform::StorePageReader::Mode::Tree);
    if (!read.problem.empty()) return ::testing::AssertionFailure() << "page reader: " << read.problem;
    // The counts are compared first because the loop below only walks the reader's rows: a key
    // that the store has and the reader missed would go unnoticed there.
    if (read.rows.size() != store.KeyCount()) {
        return ::testing::AssertionFailure() << "page reader read " << read.rows.size() << " keys, SQLite "
                                             << store.KeyCount();
    }
    for (const auto& [key, value] : read.rows) {
        const engine::PrefValue stored = Get(store, key, value);
        const float* f = std::get_if<float>(&value);
        // Not-a-number never equals itself, so two of them would look like a difference. Taking
        // the float out of the stored value cannot fail, since Get answers in the type of the
        // value it was given.
        const bool bothNaN = f && std::isnan(*f) && std::isnan(std::get<float>(stored));
        if (stored != value && !bothNaN) return ::testing::AssertionFailure() << "page reader differs at " << key;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SqlitePreferenceStoreTest, RoundTripsEveryTypeAndDeletionAcrossReopen) {
    const std::pair<const char*, int> ints[] = {
        {"int.zero", 0}, {"int.min", std::numeric_limits<int>::min()}, {"int.max", std::numeric_limits<int>::max()},
        {"int.neg", -1}};
    // Values that a detour through rounded text or a wrong conversion would lose. The whole 3.0f
    // matters because SQLite may turn such a number into an integer in a column with numeric
    // affinity, and a float row holding an integer is skipped on loading, as a later test shows.
    const std::pair<const char*, float> floats[] = {
        {"float.third", 1.0f / 3.0f},
        {"float.tenth", 0.1f},
        {"float.negzero", -0.0f},
        {"float.denorm", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.lowest", std::numeric_limits<float>::lowest()},
        {"float.inf", std::numeric_limits<float>::infinity()},
        {"float.neginf", -std::numeric_limits<float>::infinity()},
        {"float.whole", 3.0f},
    };
    // The two entries with a zero byte give their length, 3 and 7, since a plain C string would
    // end at that byte. The ones with quotes and SQL in them would break a statement that pasted
    // keys or values into its text.
    const std::pair<std::string, std::string> strings[] = {
        {"str.empty", ""},
        {"str.utf8", "P\xc3\xa4rchen \xe2\x98\x85"},
        {"str.nul", std::string("a\0b", 3)},
        {"str.long", std::string(100000, 'x')},
        {"str.sql", "'); DROP TABLE prefs; --"},
        {"key with 'quotes' and \"; DELETE FROM prefs; --", "value"},
        {std::string("key\0nul", 7), "kept"},
    };

    // Enough further keys that a save writes them in batches, not only one by one.
    constexpr int kBulk = 260;
    auto bulkKey = [](int i) { return std::string("bulk.") += std::to_string(i); };
    // Mixes the four types, and the first match wins: 3 becomes (3 << 33) + 1 = 25769803777, too
    // wide for an int, 4 becomes 4/7 as a float, 5 becomes "bbbbb" and 6 becomes -6. 7 is wide
    // again although 7 % 3 is 1.
    auto bulkValue = [](int i) -> engine::PrefValue {
        if (i % 4 == 3) return (std::int64_t{i} << 33) + 1;
        if (i % 3 == 0) return -i;
        if (i % 3 == 1) return static_cast<float>(i) / 7.0f;
        return std::string(static_cast<std::size_t>(i), 'b');
    };

    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (int i = 0; i < kBulk; ++i) Set(*store, bulkKey(i), bulkValue(i));
        for (const auto& [key, value] : ints) store->SetInt(key, value);
        for (const auto& [key, value] : floats) store->SetFloat(key, value);
        // Kept out of the table because it needs isnan: its bits are not promised to survive, and
        // == would always fail.
        store->SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
        for (const auto& [key, value] : strings) store->SetString(key, value);
        store->SetInt("doomed", 5);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(store->PendingChangeCount(), 0u);
    }
    // The two single ones are float.nan and doomed: 260 + 4 + 9 + 1 + 7 + 1 = 282 keys.
    const std::size_t total = kBulk + std::size(ints) + std::size(floats) + 1 + std::size(strings) + 1;
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->MovedAsideFile().empty());
        EXPECT_EQ(store->KeyCount(), total);
        for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 12345), value) << key;
        for (const auto& [key, value] : floats) {
            EXPECT_EQ(store->TypeOf(key), engine::PrefType::Float) << key;
            EXPECT_EQ(Bits(store->GetFloat(key, 12345.0f)), Bits(value)) << key;
        }
        EXPECT_TRUE(std::isnan(store->GetFloat("float.nan", 1.0f)));
        for (const auto& [key, value] : strings) EXPECT_EQ(store->GetString(key, "default"), value) << key;
        for (int i = 0; i < kBulk; ++i) EXPECT_EQ(Get(*store, bulkKey(i), bulkValue(i)), bulkValue(i)) << i;
        // Overflow chains of the long string, odd keys, every type.
        EXPECT_TRUE(PageReaderAgrees(mFile, *store));

        for (int i = 0; i < kBulk; i += 2) store->DeleteKey(bulkKey(i));
        store->DeleteKey("doomed");
        store->SetInt("unsaved", 1);  // never saved: closing must not write it
        store->DeleteKey("unsaved");
        store->SetInt("int.zero", 7);
        ASSERT_TRUE(store->Save());
        // Set after the last Save, so the store closes with this change pending. The next scope
        // expects it to be gone: closing does not save.
        store->SetInt("left.unsaved", 9);
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("doomed"));
        EXPECT_FALSE(store->HasKey("unsaved"));
        EXPECT_FALSE(store->HasKey("left.unsaved"));
        EXPECT_EQ(store->GetInt("int.zero"), 7);
        for (int i = 0; i < kBulk; ++i) EXPECT_EQ(store->HasKey(bulkKey(i)), i % 2 == 1) << i;
        // Gone are doomed and the 130 even bulk keys: 282 - 1 - 130 = 151. Changing int.zero
        // leaves the count alone.
        EXPECT_EQ(store->KeyCount(), total - 1 - kBulk / 2);
    }
}

TEST_F(SqlitePreferenceStoreTest, SavesOnlyTheChangedKeys) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (int i = 0; i < 10; ++i) store->SetInt(std::string(1, 'k') += std::to_string(i), i);
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    RawDb raw(mFile);
    // Changed behind the store's back: a store that rewrote unchanged keys would undo this.
    raw.Exec("UPDATE prefs SET value = 999 WHERE key = 'k1'");
    // SQLite changes this number on a connection only when a different connection commits. The raw
    // connection's own UPDATE therefore does not move it, and a commit by the store does. Each
    // reading has to come from this same connection to be comparable.
    const std::int64_t versionBefore = raw.QueryInt("PRAGMA data_version");

    store->SetInt("k2", 42);
    store->SetInt("k3", 3);  // same value as stored: not a change
    EXPECT_EQ(store->PendingChangeCount(), 1u);
    ASSERT_TRUE(store->Save());
    const std::int64_t versionAfterChange = raw.QueryInt("PRAGMA data_version");
    EXPECT_NE(versionAfterChange, versionBefore) << "the probe does not see the store's commits";

    const int commits = store->CommitCount();
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(raw.QueryInt("PRAGMA data_version"), versionAfterChange) << "a Save with no change wrote";
    EXPECT_EQ(store->CommitCount(), commits);

    // The store still holds its own view of k1, so only a fresh opening shows what is on disk: 999
    // proves that saving k2 left k1 alone.
    store.reset();
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("k1"), 999);
    EXPECT_EQ(reopened->GetInt("k2"), 42);
    EXPECT_EQ(reopened->GetInt("k3"), 3);
}

TEST_F(SqlitePreferenceStoreTest, StringUnderAnIntKeyReadsTheDefaultWithAWarning) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetString("volume", "loud");
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // Capture starts after the store is open, so the warning has to come from the read itself. The
    // stored string stays as it was and can still be read as a string.
    testsupport::LogCapture log;
    EXPECT_EQ(store->GetInt("volume", 7), 7);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"volume\""));
    EXPECT_EQ(store->GetString("volume"), "loud");
}

TEST_F(SqlitePreferenceStoreTest, SkipsRowsThatDoNotHoldTheirTypeWithAWarning) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("good", 5);
        ASSERT_TRUE(store->Save());
    }
    // One row to insert. The type and value are pasted as bare SQL, so their quoting decides what
    // SQLite stores: '12' is text, 1.5 a real number, x'00ff' a blob.
    struct BadRow {
        const char* key;
        const char* typeSql;
        const char* valueSql;
    };
    // Types 0, 1 and 2 go with int, float and string. 1099511627776 is 2^40, beyond an int, and
    // 1e300 is far beyond the largest float, about 3.4e38. Type 7 is a number without a meaning
    // here, and 'int' is not a number at all.
    const BadRow rows[] = {
        {"int.holds.text", "0", "'12'"},
        {"int.holds.real", "0", "1.5"},
        {"int.holds.null", "0", "NULL"},
        {"int.too.wide", "0", "1099511627776"},
        {"float.holds.int", "1", "3"},
        {"float.holds.text", "1", "'1.5'"},
        {"float.too.wide", "1", "1e300"},
        {"string.holds.blob", "2", "x'00ff'"},
        {"string.holds.int", "2", "4"},
        {"unknown.type", "7", "1"},
        {"type.not.integer", "'int'", "1"},
    };
    {
        // The raw connection closes at the end of this scope, so its rows are committed before the
        // store opens the file.
        RawDb raw(mFile);
        for (const BadRow& row : rows) {
            raw.Exec(std::string("INSERT INTO prefs(key, type, value) VALUES('") + row.key + "', " + row.typeSql +
                     ", " + row.valueSql + ")");
        }
    }

    // Starts before the opening, so that warnings given while the rows are loaded are caught too.
    testsupport::LogCapture log;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->MovedAsideFile().empty());
    EXPECT_EQ(store->GetInt("good"), 5);
    EXPECT_EQ(store->KeyCount(), 1u);
    for (const BadRow& row : rows) {
        EXPECT_FALSE(store->HasKey(row.key)) << row.key;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("\"") + row.key + "\"")) << row.key;
    }
}

// A file SQLite keeps next to the database, expected to move along with it.
// The -shm is an index SQLite may rebuild while reading, so its bytes are not
// always ours to compare.
struct Companion {
    std::string suffix;
    bool sameBytes;
};

// What a damaged store file can look like; each writes the files and names
// the companions it left.
struct DamageCase {
    const char* name;
    // Runs in a freshly emptied folder and has to close what it opened before returning, because
    // the test reads the files' bytes right afterwards.
    std::vector<Companion> (*make)(const fs::path& file);
    // Keys the new store holds: none of a file that never was our store.
    std::size_t keysBack = 0;
};

// There is no database here for SQLite to work on, so even the -shm is expected to come through
// byte for byte.
std::vector<Companion> MakeGarbage(const fs::path& file) {
    WriteBytes(file, "this is no database, just some bytes \x01\x02\x03 that happen to be here");
    WriteBytes(WithSuffix(file, "-wal"), "stale wal");
    WriteBytes(WithSuffix(file, "-shm"), "stale shm");
    return {{"-wal", true}, {"-shm", true}};
}

// Thirteen bytes, fewer than the 16 of the signature that starts every SQLite file.
std::vector<Companion> MakeTruncatedHeader(const fs::path& file) {
    WriteBytes(file, std::string("SQLite format", 13));
    return {};
}

std::vector<Companion> MakeCorruptPages(const fs::path& file) {
    {
        auto store = SqlitePreferenceStore::Open(file);
        EXPECT_TRUE(store);
        // Enough data to spread over many pages, so that the damage below hits rows and not just
        // free space.
        for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
        EXPECT_TRUE(store->Save());
    }
    std::string bytes = ReadBytes(file);
    EXPECT_GT(bytes.size(), 8u * 4096u);
    // With pages of 4096 bytes this overwrites pages 2 to 8. Page 1, which holds the header and
    // the schema, stays whole, so the file is still recognised as a store while the tree behind it
    // is broken. The size check above keeps the loop inside the string.
    for (std::size_t i = 4096; i < 8 * 4096; ++i) bytes[i] = static_cast<char>(0x5a);
    WriteBytes(file, bytes);
    return {};
}

std::vector<Companion> MakeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Leave committed rows in its -wal: opening it must not fold them into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES('ada', 10), ('bo', 20);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Guards the case itself: had the close folded the -wal into the file, there would be no
    // companion left to test.
    EXPECT_GT(fs::file_size(WithSuffix(file, "-wal")), 0u);
    return {{"-wal", true}, {"-shm", false}};
}

std::vector<Companion> MakeJournalledDatabase(const fs::path& file) {
    {
        RawDb raw(file);
        raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ada', 10);");
    }
    // SQLite takes a journal beside a database for an unfinished transaction and may roll it back
    // or delete it on opening. Finding these bytes unchanged later shows that the pair was moved
    // before that could happen.
    WriteBytes(WithSuffix(file, "-journal"), "pages of a transaction that never finished");
    return {{"-journal", true}};
}

// An id and a version in the header do not make a file a store: without the prefs table it is
// moved aside and no key is taken from it.
std::vector<Companion> MakeOurIdOtherTable(const fs::path& file) {
    RawDb raw(file);
    raw.Exec("CREATE TABLE settings(name TEXT, value); PRAGMA application_id = 1146244683; PRAGMA user_version = 1;");
    return {};
}

// SQLite reads an empty file as a new database, so only the -wal beside it tells that there was
// data once. Starting over in place would lose that trace.
std::vector<Companion> MakeEmptyBesideWal(const fs::path& file) {
    WriteBytes(file, "");
    WriteBytes(WithSuffix(file, "-wal"), "frames of a lost database");
    return {{"-wal", true}};
}

TEST_F(SqlitePreferenceStoreTest, ACreationCutShortLeavesNothingInTheWay) {
    // What a kill during the very first start leaves: a half-made store under
    // its working name, with the journal of the switch to write-ahead logging.
    WriteBytes(WithSuffix(mFile, ".creating"), "SQLite format 3");
    WriteBytes(WithSuffix(mFile, ".creating-journal"), "pages of the journal mode switch");
    // No file stands under the real name yet, so this counts as a first start: the leftovers are
    // cleared away and nothing is reported as damaged.
    auto store = SqlitePreferenceStore::Open(mFile);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->MovedAsideFile().empty());
    store->SetInt("coin", 5);
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(fs::exists(WithSuffix(mFile, ".creating")));
    EXPECT_FALSE(fs::exists(WithSuffix(mFile, ".creating-journal")));
    EXPECT_FALSE(fs::exists(WithSuffix(mFile, "-journal"))) << "the save's home never has a rollback journal";
    store.reset();
    EXPECT_EQ(SqlitePreferenceStore::Open(mFile)->GetInt("coin"), 5);
}

TEST_F(SqlitePreferenceStoreTest, MovesADamagedFileAsideAndStartsFresh) {
    const DamageCase cases[] = {
        {"garbage bytes with companions", MakeGarbage},
        {"truncated header", MakeTruncatedHeader},
        // Salvaged page by page, the rest from the last good copy its close left.
        {"corrupt pages", MakeCorruptPages, 2000},
        {"foreign database", MakeForeignDatabase},
        {"database with a rollback journal", MakeJournalledDatabase},
        {"our id, other table", MakeOurIdOtherTable},
        {"empty file beside a wal", MakeEmptyBesideWal},
    };
    // The name carries eight digits, six digits and, if need be, a further number, which leaves
    // room for a second file within the same second.
    const std::regex movedName(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");

    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.name);
        // Files moved aside by the previous case would otherwise still be here and upset the check
        // at the end of the loop.
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        const std::vector<Companion> companions = damage.make(mFile);
        // Read before Open, which renames the file and puts a new store in its place.
        const std::string original = ReadBytes(mFile);
        std::vector<std::string> companionBytes;
        for (const Companion& companion : companions) {
            ASSERT_TRUE(fs::exists(WithSuffix(mFile, companion.suffix))) << companion.suffix;
            companionBytes.push_back(ReadBytes(WithSuffix(mFile, companion.suffix)));
        }

        testsupport::LogCapture log;
        auto store = SqlitePreferenceStore::Open(mFile);
        ASSERT_TRUE(store);
        const fs::path moved = store->MovedAsideFile();
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(moved.parent_path(), mDir);
        EXPECT_TRUE(std::regex_match(moved.filename().string(), movedName)) << moved;
        EXPECT_TRUE(HoldsBytes(moved, original));
        for (std::size_t i = 0; i < companions.size(); ++i) {
            const fs::path movedCompanion = WithSuffix(moved, companions[i].suffix);
            EXPECT_TRUE(fs::exists(movedCompanion)) << movedCompanion;
            if (companions[i].sameBytes) {
                EXPECT_TRUE(HoldsBytes(movedCompanion, companionBytes[i]));
            }
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, moved.filename().string()));
        const auto condition = store->Condition();
        ASSERT_TRUE(condition.repair.has_value()) << "the player is to be told";
        EXPECT_EQ(condition.repair->movedAside, moved);
        // Only the sum is fixed: how many keys come from readable pages and how many from the last
        // good copy depends on where the rows lay. For the corrupt pages all 2000 have to return;
        // the other cases give none.
        EXPECT_EQ(condition.repair->salvagedKeys + condition.repair->fromLastGoodCopy, damage.keysBack);
        EXPECT_EQ(condition.saving, engine::PreferenceStoreCondition::Saving::Fine);

        EXPECT_EQ(store->KeyCount(), damage.keysBack);
        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Save());
        store.reset();
        auto reopened = SqlitePreferenceStore::Open(mFile);
        ASSERT_TRUE(reopened);
        EXPECT_TRUE(reopened->MovedAsideFile().empty());
        EXPECT_EQ(reopened->GetInt("fresh"), 1);
        // Reopening the fresh store moved nothing else aside.
        for (const fs::path& aside : MovedAsideFiles()) {
            // Finding the name at position 0 means "starts with": the companions are called after
            // the moved file plus their suffix, so they pass.
            EXPECT_EQ(aside.filename().string().rfind(moved.filename().string(), 0), 0u) << aside;
        }
    }
}

// Has to give the stamp the store itself would use, in local time, or the names taken in the next
// test would block nothing. The result is 15 characters, well within the buffer.
std::string StampAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

TEST_F(SqlitePreferenceStoreTest, NeverOverwritesAnEarlierMovedAsideFile) {
    // Names the move could pick in the next few seconds are all taken already.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // Three seconds in a row are taken, so the clock may tick between reading it here and the move
    // inside OpenStore.
    for (int second = 0; second < 3; ++second) {
        earlier.push_back(WithSuffix(mFile, ".corrupt-" + StampAt(now + second)));
        WriteBytes(earlier.back(), "earlier damaged file " + std::to_string(second));
    }
    WriteBytes(mFile, "garbage again");

    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->MovedAsideFile().empty());
    EXPECT_EQ(ReadBytes(store->MovedAsideFile()), "garbage again");
    for (int second = 0; second < 3; ++second) {
        EXPECT_NE(store->MovedAsideFile(), earlier[second]);
        EXPECT_EQ(ReadBytes(earlier[second]), "earlier damaged file " + std::to_string(second));
    }
}

TEST_F(SqlitePreferenceStoreTest, RunsFromMemoryWhenNoStoreCanBeCreated) {
    // A plain file where the folder should be: not even root can create the store there.
    WriteBytes(mDir / "not-a-folder", "x");
    testsupport::LogCapture log;
    auto store = SqlitePreferenceStore::Open(mDir / "not-a-folder" / "save" / "prefs.db");
    // Open still hands out a store here. It takes and returns values, but reports ReadOnly and
    // fails to save.
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not-a-folder"));
    EXPECT_EQ(store->Condition().saving, engine::PreferenceStoreCondition::Saving::ReadOnly);
    store->SetInt("coin", 3);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetInt("coin"), 3) << "the run goes on in memory";
}

TEST_F(SqlitePreferenceStoreTest, ReadsAFileFromANewerVersionAndNeverWritesIt) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 12);
        ASSERT_TRUE(store->Save());
    }
    {
        RawDb raw(mFile);
        // The raised number is all that changes: the prefs table stays readable, which is why
        // level can still be shown.
        raw.Exec("PRAGMA user_version = 2");
    }
    // Taken once the raw connection has closed, so its change to the version is already part of
    // these bytes.
    const std::string before = ReadBytes(mFile);
    testsupport::LogCapture log;
    auto store = SqlitePreferenceStore::Open(mFile);
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "newer version"));
    EXPECT_EQ(store->GetInt("level"), 12) << "what it holds is shown";
    EXPECT_EQ(store->Condition().saving, engine::PreferenceStoreCondition::Saving::ReadOnly);
    store->SetInt("level", 13);
    EXPECT_FALSE(store->Save());
    // Closed before the comparison, because closing must not touch the file either.
    store.reset();
    EXPECT_TRUE(HoldsBytes(mFile, before));
    EXPECT_TRUE(MovedAsideFiles().empty());
}

TEST_F(SqlitePreferenceStoreTest, FailedSaveKeepsTheChangesPending) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("kept", 1);
    ASSERT_TRUE(store->Save());

    RawDb raw(mFile);
    // Takes the table away while the file stays healthy, so the save fails without the store being
    // damaged, and renaming it back is enough to cure it.
    raw.Exec("ALTER TABLE prefs RENAME TO prefs_away");
    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->DeleteKey("kept");
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "saving is tried again"));
    }
    EXPECT_EQ(store->Condition().saving, engine::PreferenceStoreCondition::Saving::RetryLater);
    // Two values set and one key deleted: a deletion waits for the next save like any other
    // change.
    EXPECT_EQ(store->PendingChangeCount(), 3u);
    // Still just the row of kept: the failed save neither added a or b nor removed the key.
    EXPECT_EQ(raw.QueryInt("SELECT count(*) FROM prefs_away"), 1);

    raw.Exec("ALTER TABLE prefs_away RENAME TO prefs");
    // Nothing is set again in between, so what reaches the file now is what the store held on to.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    EXPECT_EQ(store->Condition().saving, engine::PreferenceStoreCondition::Saving::Fine);
    store.reset();
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("a"), 1);
    EXPECT_EQ(reopened->GetString("b"), "two");
    EXPECT_FALSE(reopened->HasKey("kept"));
}

// ---- Crash test: a writer killed at random moments never leaves a half save.

constexpr int kCrashKeys = 200;

std::string CrashKey(int i) { return std::string(1, 'k') += std::to_string(i); }

// Runs in the forked child: store work only, then _exit, never back into the
// test. Reports the generation it found once the store is open, then each
// generation once its Save() returned.
[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    auto report = [reportFd](int generation) {
        // The exit codes tell the parent what went wrong: 3 no store, 4 a file moved aside, 5 a
        // failed save, 6 a failed report. _exit skips the exit handlers and static destructors
        // copied from the test process.
        if (write(reportFd, &generation, sizeof generation) != static_cast<ssize_t>(sizeof generation)) _exit(6);
    };
    auto store = SqlitePreferenceStore::Open(file);
    if (!store) _exit(3);
    if (!store->MovedAsideFile().empty()) _exit(4);
    // Picks up where the previous writer was stopped, or at 0 in a new store, so generations keep
    // rising across all runs.
    int generation = store->GetInt(CrashKey(0), 0);
    report(generation);
    for (;;) {
        ++generation;
        // Each save gives all 200 keys the same new number, so a file mixing two saves shows keys
        // that disagree.
        for (int i = 0; i < kCrashKeys; ++i) store->SetInt(CrashKey(i), generation);
        store->SetFloat("half", static_cast<float>(generation) * 0.5f);
        store->SetString("name", "gen-" + std::to_string(generation));
        // This key comes and goes, so saves also insert and delete rows instead of only updating
        // them.
        if (generation % 2 == 1) {
            store->SetInt("odd", generation);
        } else {
            store->DeleteKey("odd");
        }
        if (!store->Save()) _exit(5);
        // Sent only after Save has returned. A kill between the two leaves the file one generation
        // ahead of the last report, which the parent allows for.
        report(generation);
    }
}

::testing::AssertionResult HoldsCompleteGeneration(const SqlitePreferenceStore& store, int generation) {
    if (generation == 0) {
        if (store.KeyCount() == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing saved yet, but " << store.KeyCount() << " keys";
    }
    const bool odd = generation % 2 == 1;
    // The 200 numbered keys plus half and name, and odd in every other generation: generation 7
    // has 203 keys, generation 8 has 202.
    const std::size_t expectedKeys = kCrashKeys + 2 + (odd ? 1 : 0);
    if (store.KeyCount() != expectedKeys) {
        return ::testing::AssertionFailure() << "generation " << generation << ": " << store.KeyCount()
                                             << " keys, expected " << expectedKeys;
    }
    for (int i = 0; i < kCrashKeys; ++i) {
        if (store.GetInt(CrashKey(i), -1) != generation) {
            return ::testing::AssertionFailure() << CrashKey(i) << " = " << store.GetInt(CrashKey(i), -1)
                                                 << ", expected generation " << generation;
        }
    }
    // An exact comparison is fine: halving a float of this size loses nothing, and the writer
    // computes the value the same way.
    if (store.GetFloat("half", -1.0f) != static_cast<float>(generation) * 0.5f) {
        return ::testing::AssertionFailure() << "half = " << store.GetFloat("half", -1.0f) << " in generation "
                                             << generation;
    }
    if (store.GetString("name") != "gen-" + std::to_string(generation)) {
        return ::testing::AssertionFailure() << "name = " << store.GetString("name") << " in generation "
                                             << generation;
    }
    // Presence is checked both ways: the key left over in an even generation is as wrong as the
    // key missing in an odd one.
    if (store.HasKey("odd") != odd || (odd && store.GetInt("odd", -1) != generation)) {
        return ::testing::AssertionFailure() << "odd is wrong in generation " << generation;
    }
    return ::testing::AssertionSuccess();
}

// Reads whole reports from the pipe: up to `wanted` of them, or all of them
// until the child's end closes when `wanted` is 0.
std::vector<int> ReadReports(int fd, std::size_t wanted) {
    std::vector<int> reports;
    std::string pending;
    char buffer[4096];
    while (wanted == 0 || reports.size() < wanted) {
        // Asks for no more than the reports still wanted, so later ones stay in the pipe for the
        // next call. With 2 wanted, 1 read and 1 byte pending, that is 1 * 4 - 1 = 3 bytes.
        // Pending is always shorter than one report here, so the room never drops to zero.
        const std::size_t room = wanted == 0 ? sizeof buffer : (wanted - reports.size()) * sizeof(int) - pending.size();
        const ssize_t got = read(fd, buffer, std::min(room, sizeof buffer));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the writing end is closed. The caller may then get fewer reports than it
        // wanted and has to check.
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t at = 0;
        for (; at + sizeof(int) <= pending.size(); at += sizeof(int)) {
            int generation = 0;
            std::memcpy(&generation, pending.data() + at, sizeof generation);
            reports.push_back(generation);
        }
        // A report cut in two by the read stays here until its remaining bytes arrive.
        pending.erase(0, at);
    }
    return reports;
}

TEST_F(SqlitePreferenceStoreTest, WriterKilledAtRandomMomentsLeavesOneCompleteGeneration) {
    // A fixed seed repeats the same pauses in every test run; where exactly each kill lands still
    // depends on the machine.
    constexpr unsigned kSeed = 20240611;
    constexpr int kKills = 40;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> pauseMicros(0, 15000);

    int stored = 0;
    int runsThatSaved = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(kSeed));
        // Most runs start the clock once the child has the store open, so the
        // kill lands among the saves even in a slow (sanitizer) build; every
        // fourth run may kill it while it is still opening, and every fourth
        // waits for a first save, so some runs save however slow the machine.
        const bool waitForOpen = run % 4 != 0;
        // The remainder of run / 4 sets the start: 0 waits for nothing, 1 for two reports (opened,
        // first save), 2 and 3 for the opening alone.
        const bool waitForSave = run % 4 == 1;
        const auto pause = std::chrono::microseconds(pauseMicros(random));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // The parent has no store open at this point, since the one below lives only within a
        // single pass of the loop. That matters because an SQLite connection must not be carried
        // across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            RunWriter(mFile, pipeFds[1]);
        }
        // While the parent kept its own copy of the writing end, the pipe would never report its
        // end and the draining read below would hang.
        close(pipeFds[1]);
        std::vector<int> reports;
        if (waitForOpen) reports = ReadReports(pipeFds[0], waitForSave ? 2 : 1);
        std::this_thread::sleep_for(pause);
        kill(child, SIGKILL);
        int status = 0;
        // The child is reaped before its file is opened, so it is certainly gone and its locks are
        // released. Reports it had already written stay in the pipe and are collected next.
        const pid_t reaped = waitpid(child, &status, 0);
        for (int generation : ReadReports(pipeFds[0], 0)) reports.push_back(generation);
        close(pipeFds[0]);
        ASSERT_EQ(reaped, child);
        // Ending in any other way means the writer hit one of its own error exits, and the run
        // says nothing about kills.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped on its own, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (waitForOpen) {
            ASSERT_FALSE(reports.empty()) << "the writer never opened the store";
        }
        if (!reports.empty()) {
            ASSERT_EQ(reports.front(), stored) << "the writer did not continue from the stored generation";
        }

        // Without a report the writer may have been stopped while opening, so the generation from
        // the previous run still stands.
        const int lastReported = reports.empty() ? stored : reports.back();
        auto store = SqlitePreferenceStore::Open(mFile);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->MovedAsideFile().empty()) << "a killed writer left a file that looked damaged";
        const int generation = store->GetInt(CrashKey(0), 0);
        // After a last report of 12 the file may hold 12, or 13 if the kill came between the
        // commit and its report. 14 is impossible, because the writer reports 13 before it starts
        // on 14, and 11 would mean a finished save was lost.
        ASSERT_TRUE(generation == lastReported || generation == lastReported + 1)
            << "stored generation " << generation << ", last reported " << lastReported;
        ASSERT_TRUE(HoldsCompleteGeneration(*store, generation));
        ASSERT_TRUE(PageReaderAgrees(mFile, *store));
        if (generation > stored) ++runsThatSaved;
        stored = generation;
    }
    // Ten of the 40 runs wait for a first save before the kill, so at least those ten must have
    // moved the generation on.
    EXPECT_GE(runsThatSaved, kKills / 4) << "too few runs got as far as a save to prove anything";
    EXPECT_TRUE(MovedAsideFiles().empty());
    std::printf("crash test: %d kills, %d runs saved, final generation %d\n", kKills, runsThatSaved, stored);
}

}  // namespace
