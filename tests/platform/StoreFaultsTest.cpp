// The durable store under the conditions a player's device goes through: old
// files, passing faults (I/O errors, a full disk, no file handles, locks), a
// read-only folder, damaged bytes, kills in the middle of a repair, and tools
// reading beside the game.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "platform/sqlite/StorePageReader.hpp"
#include "tests/platform/FaultyVfs.hpp"
#include "tests/platform/StoreTestSupport.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

using namespace storetest;
using engine::LogLevel;
using platform::SqlitePreferenceStore;
using platform::StorePageReader;
using Saving = engine::PreferenceStoreCondition::Saving;

constexpr std::size_t kOldKilledKeys = 127;

std::string SavingName(Saving saving) {
    switch (saving) {
        case Saving::Fine: return "fine";
        case Saving::RetryLater: return "retry";
        case Saving::ReadOnly: return "readonly";
        case Saving::NotKept: return "notkept";
    }
    return "?";
}

// The most cells any page of the table holds, in a store file of 4096-byte
// pages (first page at `first`, one every `stride` bytes: a -wal's frames).
std::size_t MostRowsOnAPage(const std::string& bytes, std::size_t first = 4096, std::size_t stride = 4096) {
    constexpr std::size_t kPage = 4096;
    std::size_t most = 0;
    for (std::size_t at = first; at + kPage <= bytes.size(); at += stride) {
        const auto type = static_cast<unsigned char>(bytes[at]);
        if (type != 0x0a && type != 0x02) continue;
        const std::size_t cells =
            (static_cast<unsigned char>(bytes[at + 3]) << 8) | static_cast<unsigned char>(bytes[at + 4]);
        most = std::max(most, cells);
    }
    return most;
}

class StoreFaultsTest : public StoreFileTest {
protected:
    // The player of the old build's killed file: level 58, 1300 coins, the
    // newest of it only in the -wal.
    void PlaceOldKilledStore(const fs::path& dir) {
        fs::create_directories(dir);
        for (const char* name : {"prefs.db", "prefs.db-wal"}) {
            fs::copy_file(OldStoreFixture("v1-killed") / name, dir / name, fs::copy_options::overwrite_existing);
        }
    }
    // What a store killed after a save leaves: its -wal and -shm.
    void MakeKilledStore(const fs::path& file, int coins) {
        const Report made = InChild([&](int) {
            auto store = SqlitePreferenceStore::Open(file);
            store->SetInt("coin", coins);
            store->SetInt("unlock", 58);
            store->SetInt64("QuestTime", 1'774'094'400);
            const bool saved = store->Save();
            (void)store.release();  // no close: the -wal stays, as after a kill
            return std::string("saved=") + (saved ? "1" : "0");
        });
        ASSERT_EQ(made.at("saved"), "1");
        ASSERT_TRUE(fs::exists(WithSuffix(file, "-wal")));
    }
};

TEST_F(StoreFaultsTest, FilesOfTheOldBuildLoadAndTakeSixtyFourBitValues) {
    for (const char* fixture : {"v1-clean", "v1-killed"}) {
        SCOPED_TRACE(fixture);
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        for (const auto& entry : fs::directory_iterator(OldStoreFixture(fixture))) {
            fs::copy_file(entry.path(), mDir / entry.path().filename());
        }
        const bool killed = std::string(fixture) == "v1-killed";
        {
            auto store = OpenStore();
            ASSERT_TRUE(store);
            EXPECT_TRUE(store->MovedAsideFile().empty());
            EXPECT_EQ(store->Condition().saving, Saving::Fine);
            EXPECT_EQ(store->KeyCount(), killed ? kOldKilledKeys : kOldKilledKeys - 1);
            EXPECT_EQ(store->GetInt("coin"), killed ? 1300 : 1234);
            EXPECT_EQ(store->GetInt("unlock"), killed ? 58 : 57);
            EXPECT_EQ(store->GetInt("StarOfLevel55"), 2);
            EXPECT_EQ(store->GetFloat("SpendedToomaan"), 12500.5f);
            EXPECT_EQ(store->GetString("rate"), "n");
            // An old int read as a time, and new 64-bit values beside the old rows.
            EXPECT_EQ(store->GetInt64("coin"), killed ? 1300 : 1234);
            store->SetInt64("QuestTime", 1'774'094'400'123);
            store->SetInt64("LastRewardTime", INT64_MIN);
            store->SetInt("coin", 1500);
            ASSERT_TRUE(store->Save());
        }
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->TypeOf("QuestTime"), engine::PrefType::Int64);
        EXPECT_EQ(store->GetInt64("QuestTime"), 1'774'094'400'123);
        EXPECT_EQ(store->GetInt64("LastRewardTime"), INT64_MIN);
        EXPECT_EQ(store->GetInt("QuestTime", -1), -1) << "too large for an int: the default";
        EXPECT_EQ(store->GetInt("coin"), 1500);
        EXPECT_EQ(store->GetInt("unlock"), killed ? 58 : 57);
        EXPECT_EQ(store->KeyCount(), (killed ? kOldKilledKeys : kOldKilledKeys - 1) + 2);
        // The old build reads the same file, skipping only what it cannot know.
        RawDb raw(mFile);
        EXPECT_EQ(raw.QueryInt("PRAGMA user_version"), 1);
        EXPECT_EQ(raw.QueryInt("SELECT count(*) FROM prefs WHERE type NOT IN (0, 1, 2)"), 2);
    }
}

// Each fault is one a device really gives: the file stays where it is, as it
// is; what can be read is on screen; the changes wait; the next Save() after
// the fault passed writes them.
TEST_F(StoreFaultsTest, PassingFaultsLeaveTheFileWhereItIs) {
    struct Case {
        const char* name;
        FaultyVfs::Fault fault;
        bool failsAtOpen;  // else the first Save() meets it
    };
    const Case cases[] = {
        {"an I/O error reading the file", {"prefs.db", FaultyVfs::Op::Read, SQLITE_IOERR_READ}, true},
        {"the -wal cannot be opened", {"prefs.db-wal", FaultyVfs::Op::Open, SQLITE_CANTOPEN}, true},
        {"the -wal index cannot grow on a full disk", {"prefs.db", FaultyVfs::Op::ShmMap, SQLITE_IOERR_SHMSIZE}, true},
        {"a lock held elsewhere", {"prefs.db", FaultyVfs::Op::Lock, SQLITE_BUSY}, true},
        {"no memory", {"prefs.db", FaultyVfs::Op::Read, SQLITE_NOMEM}, true},
        {"a full disk when saving", {"prefs.db-wal", FaultyVfs::Op::Write, SQLITE_FULL}, false},
        {"an I/O error when saving", {"prefs.db-wal", FaultyVfs::Op::Write, SQLITE_IOERR_WRITE}, false},
    };
    SqlitePreferenceStore::Options quick;
    quick.busyTimeoutMs = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(mDir);
        PlaceOldKilledStore(mDir);
        const auto before = FolderBytes(mDir);
        {
            FaultyVfs vfs;
            vfs.Set(c.fault);
            testsupport::LogCapture log;
            auto store = SqlitePreferenceStore::Open(mFile, quick);
            ASSERT_TRUE(store);
            EXPECT_TRUE(store->MovedAsideFile().empty());
            EXPECT_EQ(store->GetInt("coin"), 1300) << "the saved progress is what the player sees";
            EXPECT_EQ(store->GetInt("unlock"), 58);
            EXPECT_EQ(store->KeyCount(), kOldKilledKeys);
            EXPECT_EQ(store->Condition().saving, c.failsAtOpen ? Saving::RetryLater : Saving::Fine);
            store->SetInt("coin", 1400);
            EXPECT_FALSE(store->Save());
            EXPECT_EQ(store->Condition().saving, Saving::RetryLater);
            EXPECT_EQ(store->PendingChangeCount(), 1u);
            EXPECT_FALSE(store->Condition().repair.has_value());
            EXPECT_GT(vfs.Hits(), 0) << "the fault never struck";
            EXPECT_TRUE(MovedAsideFiles().empty());

            vfs.Set(std::nullopt);
            ASSERT_TRUE(store->Save()) << "the fault passed: the next save goes through";
            EXPECT_EQ(store->Condition().saving, Saving::Fine);
        }
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("coin"), 1400);
        EXPECT_EQ(store->GetInt("unlock"), 58);
        EXPECT_EQ(store->KeyCount(), kOldKilledKeys);
        EXPECT_TRUE(MovedAsideFiles().empty());
        (void)before;
    }
}

TEST_F(StoreFaultsTest, SqlitesOwnVerdictOfDamageMovesTheFileAsideAndSalvagesIt) {
    PlaceOldKilledStore(mDir);
    const std::string original = ReadBytes(mFile);
    FaultyVfs vfs;
    // Every page SQLite reads comes back garbled: it calls the file damaged,
    // though the bytes on disk can still be read page by page.
    vfs.Set(FaultyVfs::Fault{"prefs.db", FaultyVfs::Op::Read, SQLITE_OK, true, FaultyVfs::Fault::Scope::FirstOpened});
    auto store = SqlitePreferenceStore::Open(mFile);
    vfs.Set(std::nullopt);
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->MovedAsideFile().empty());
    EXPECT_TRUE(HoldsBytes(store->MovedAsideFile(), original)) << "the moved-aside file stays as it was";
    ASSERT_TRUE(store->Condition().repair.has_value());
    EXPECT_EQ(store->Condition().repair->salvagedKeys, kOldKilledKeys);
    EXPECT_EQ(store->GetInt("coin"), 1300);
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("unlock"), 58);
}

TEST_F(StoreFaultsTest, AFileThatGoesBadUnderARunningGameIsRebuiltFromMemory) {
    PlaceOldKilledStore(mDir);
    FaultyVfs vfs;
    auto store = SqlitePreferenceStore::Open(mFile);
    ASSERT_TRUE(store);
    store->SetInt("coin", 1450);
    {
        // Another writer makes the store read its pages again at the next save.
        RawDb other(mFile);
        other.Exec("INSERT INTO prefs VALUES('tool', 0, 1)");
    }
    vfs.Set(FaultyVfs::Fault{"prefs.db", FaultyVfs::Op::Read, SQLITE_OK, true, FaultyVfs::Fault::Scope::AlreadyOpen});
    testsupport::LogCapture log;
    EXPECT_TRUE(store->Save()) << "memory holds every value, so the save lands in a rebuilt store";
    vfs.Set(std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "found damaged while saving"));
    ASSERT_TRUE(store->Condition().repair.has_value());
    store.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("coin"), 1450);
    EXPECT_EQ(reopened->GetInt("unlock"), 58);
    EXPECT_EQ(reopened->GetInt("tool"), 1) << "salvaged from the file beside what memory held";
}

// ulimit -n at a few handles: the store must open with what it gets, and
// never take "no handle for the -wal" for damage.
TEST_F(StoreFaultsTest, TooFewFileHandlesNeverMoveTheStoreAside) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check an object's memory through a pipe of their own, so
    // with the handles the store leaves they call every object a bad one. The
    // Release pass of ./check runs this.
    GTEST_SKIP() << "the sanitizers need file handles of their own";
#endif
    int runsThatLoaded = 0;
    for (int spare = 0; spare <= 6; ++spare) {
        SCOPED_TRACE("spare handles: " + std::to_string(spare));
        fs::remove_all(mDir);
        PlaceOldKilledStore(mDir);
        const Report report = InChild([&](int reportFd) {
            // Exactly `spare` free handles: every one below the report's is
            // taken, every one above it is beyond the limit.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != reportFd) close(fd);
            }
            while (open("/dev/null", O_RDONLY) >= 0 && fcntl(reportFd - 1, F_GETFD) < 0) {
            }
            const rlim_t limit = static_cast<rlim_t>(reportFd + 1 + spare);
            const rlimit limits{limit, limit};
            if (setrlimit(RLIMIT_NOFILE, &limits) != 0) return std::string("setrlimit=failed");
            auto store = SqlitePreferenceStore::Open(mFile);
            std::string out = "coin=" + std::to_string(store->GetInt("coin")) +
                              " saving=" + SavingName(store->Condition().saving) +
                              " moved=" + (store->MovedAsideFile().empty() ? "0" : "1");
            store->SetInt("coin", 1400);
            out += std::string(" saved=") + (store->Save() ? "1" : "0");
            return out;
        });
        ASSERT_FALSE(report.count("failed")) << report.at("failed");
        ASSERT_FALSE(report.count("setrlimit"));
        EXPECT_EQ(report.at("moved"), "0");
        const bool loaded = report.at("coin") == "1300";
        runsThatLoaded += loaded;
        if (!loaded) {
            EXPECT_EQ(report.at("coin"), "0");
            EXPECT_EQ(report.at("saving"), "notkept") << "shown defaults are never written over the file";
        }
        EXPECT_TRUE(MovedAsideFiles().empty());
        auto store = OpenStore();
        EXPECT_EQ(store->GetInt("coin"), report.at("saved") == "1" ? 1400 : 1300);
        EXPECT_EQ(store->GetInt("unlock"), 58);
        std::printf("%d spare handles: %s, saving %s, saved %s\n", spare,
                    loaded ? "progress loaded" : "nothing loaded", report.at("saving").c_str(),
                    report.at("saved").c_str());
    }
    EXPECT_GE(runsThatLoaded, 6) << "with a handle to spare the progress must load";
}

// Runs `body` in a child that has a mount namespace of its own, so it can
// mount a small disk or a read-only view without touching the machine.
// Reports "unshare=no" where the system does not allow it.
Report InMountNamespace(const std::function<std::string(int)>& body) {
    return InChild([&](int reportFd) {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare=no");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return std::string("unshare=no");
        return body(reportFd);
    });
}

TEST_F(StoreFaultsTest, AFullDiskAtStartWithAWalLeftByAKill) {
    const fs::path disk = mDir / "disk";
    fs::create_directories(disk);
    const fs::path file = disk / "prefs.db";
    const Report report = InMountNamespace([&](int) {
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=128k") != 0) return std::string("unshare=no");
        PlaceOldKilledStore(disk);
        {
            // Fill what is left of the disk.
            std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
            const std::string block(4096, 'x');
            while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
                if (std::fflush(filler) != 0) break;
            }
            if (filler) std::fclose(filler);
        }
        auto store = SqlitePreferenceStore::Open(file);
        std::string out = "coin=" + std::to_string(store->GetInt("coin")) +
                          " unlock=" + std::to_string(store->GetInt("unlock")) +
                          " saving=" + SavingName(store->Condition().saving) +
                          " moved=" + (store->MovedAsideFile().empty() ? "0" : "1");
        store->SetInt("coin", 1400);
        out += std::string(" savedFull=") + (store->Save() ? "1" : "0");
        fs::remove(disk / "filler");
        out += std::string(" savedLater=") + (store->Save() ? "1" : "0");
        out += " savingLater=" + SavingName(store->Condition().saving);
        store.reset();
        auto reopened = SqlitePreferenceStore::Open(file);
        out += " coinAfter=" + std::to_string(reopened->GetInt("coin"));
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(disk)) {
            aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
        }
        out += " aside=" + std::to_string(aside);
        return out;
    });
    if (report.count("unshare")) GTEST_SKIP() << "no mount namespace here to make a small disk in";
    ASSERT_FALSE(report.count("failed")) << report.at("failed");
    EXPECT_EQ(report.at("moved"), "0");
    EXPECT_EQ(report.at("aside"), "0") << "a full disk is not damage";
    EXPECT_EQ(report.at("coin"), "1300");
    EXPECT_EQ(report.at("unlock"), "58");
    EXPECT_EQ(report.at("saving"), "retry");
    EXPECT_EQ(report.at("savedFull"), "0");
    EXPECT_EQ(report.at("savedLater"), "1") << "once there is room the waiting changes are written";
    EXPECT_EQ(report.at("savingLater"), "fine");
    EXPECT_EQ(report.at("coinAfter"), "1400");
}

TEST_F(StoreFaultsTest, AReadOnlyDataFolderIsReadAndNeverTouched) {
    struct Case {
        const char* name;
        bool killed;     // the old build's file with its -wal only
        bool withShm;    // a store killed by this build: -wal and -shm
    };
    const Case cases[] = {{"closed cleanly", false, false}, {"a -wal left by a kill", true, false},
                          {"a -wal and -shm left by a kill", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = mDir / "ro";
        fs::remove_all(folder);
        fs::create_directories(folder);
        int coins = 1234;
        if (c.withShm) {
            MakeKilledStore(folder / "prefs.db", 1777);
            coins = 1777;
        } else if (c.killed) {
            PlaceOldKilledStore(folder);
            coins = 1300;
        } else {
            fs::copy_file(OldStoreFixture("v1-clean") / "prefs.db", folder / "prefs.db");
        }
        const auto before = FolderBytes(folder);
        const Report report = InMountNamespace([&](int) {
            if (geteuid() == 0) {
                if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                    mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                    return std::string("unshare=no");
                }
            } else {
                chmod(folder.c_str(), 0555);
                for (const auto& entry : fs::directory_iterator(folder)) chmod(entry.path().c_str(), 0444);
            }
            auto store = SqlitePreferenceStore::Open(folder / "prefs.db");
            std::string out = "coin=" + std::to_string(store->GetInt("coin")) +
                              " keys=" + std::to_string(store->KeyCount()) +
                              " saving=" + SavingName(store->Condition().saving);
            store->SetInt("coin", 5);
            out += std::string(" saved=") + (store->Save() ? "1" : "0");
            return out;
        });
        chmod(folder.c_str(), 0755);
        if (report.count("unshare")) GTEST_SKIP() << "no read-only view can be made here";
        ASSERT_FALSE(report.count("failed")) << report.at("failed");
        EXPECT_EQ(report.at("coin"), std::to_string(coins)) << "readable progress is shown";
        EXPECT_EQ(report.at("saving"), "readonly") << "the player is told nothing will be saved";
        EXPECT_EQ(report.at("saved"), "0");
        EXPECT_EQ(FolderBytes(folder), before) << "nothing in the folder changed";
    }
}

// Offsets of a store file where one flipped bit was tried, by what they hit.
struct Flip {
    const char* what;
    std::size_t offset;
    // A version number of ours the game cannot tell from one a newer build
    // wrote: read, never written over.
    bool readOnly = false;
};

TEST_F(StoreFaultsTest, AFlippedBitCostsAtMostOnePageOfKeys) {
    constexpr int kLevels = 450;
    auto expectedKey = [](int i) { return "StarOfLevel" + std::to_string(i); };
    {
        auto store = OpenStore();
        store->SetInt("coin", 98765);
        store->SetInt("unlock", kLevels + 1);
        store->SetInt64("QuestTime", 1'774'094'400);
        store->SetString("rate", "1.0.0");
        for (int i = 0; i < kLevels; ++i) {
            store->SetInt(expectedKey(i), 1 + i % 3);
            store->SetInt("ClaimedStarOfLevel" + std::to_string(i), 1 + i % 3);
        }
        ASSERT_TRUE(store->Save());
    }
    const std::size_t total = 4 + 2 * kLevels;
    std::uint32_t root = 0;
    std::size_t pages = 0;
    {
        RawDb raw(mFile);
        root = static_cast<std::uint32_t>(raw.QueryInt("SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
        pages = static_cast<std::size_t>(raw.QueryInt("PRAGMA page_count"));
    }
    ASSERT_GT(pages, 5u) << "the table must span several pages to mean anything";
    const std::string pristine = ReadBytes(mFile);
    const std::string pristineCopy = ReadBytes(SqlitePreferenceStore::LastGoodCopyOf(mFile));
    ASSERT_FALSE(pristineCopy.empty());
    const std::size_t page = 4096;
    const std::size_t rootAt = (root - 1) * page;
    // The first leaf of the table, and the most rows one page of it holds:
    // what one damaged page may cost.
    std::size_t leafAt = 0;
    for (std::size_t n = 1; n < pages && leafAt == 0; ++n) {
        if (static_cast<unsigned char>(pristine[n * page]) == 0x0a) leafAt = n * page;
    }
    ASSERT_NE(leafAt, 0u);
    const std::size_t rowsPerPage = MostRowsOnAPage(pristine);
    const Flip flips[] = {
        {"header: magic", 3},
        {"header: page size", 16},
        {"header: write version", 18},
        {"header: reserved bytes", 20},
        {"header: change counter", 27},
        {"header: database size", 31},
        {"header: freelist", 35},
        {"header: schema cookie", 43},
        {"header: schema format", 47},
        {"header: text encoding", 59},
        {"header: user version", 63, true},
        {"header: application id", 71},
        {"schema page: type", 100},
        {"schema page: cell count", 104},
        {"schema page: table definition", page - 40},
        {"table root: type", rootAt},
        {"table root: cell count", rootAt + 4},
        {"table root: right child", rootAt + 11},
        {"table root: a child pointer", rootAt + page - 30},
        {"leaf: type", leafAt},
        {"leaf: cell count", leafAt + 4},
        {"leaf: a cell pointer", leafAt + 9},
        {"leaf: a cell", leafAt + page - 200},
        {"leaf: the last cell", leafAt + page - 3},
        {"last page: middle", (pages - 1) * page + page / 2},
    };
    {
        StorePageReader::Result read = StorePageReader::Read(mFile, StorePageReader::Mode::Tree);
        ASSERT_EQ(read.rows.size(), total) << "the page reader reads the healthy file whole";
        EXPECT_TRUE(read.problem.empty()) << read.problem;
    }

    int damagedFound = 0;
    for (const bool withCopy : {false, true}) {
        for (const Flip& flip : flips) {
            SCOPED_TRACE(std::string(flip.what) + (withCopy ? ", with the last good copy" : ", no copy"));
            ASSERT_LT(flip.offset, pristine.size());
            for (const auto& entry : fs::directory_iterator(mDir)) fs::remove(entry.path());
            std::string bytes = pristine;
            bytes[flip.offset] = static_cast<char>(bytes[flip.offset] ^ 0x10);
            WriteBytes(mFile, bytes);
            if (withCopy) WriteBytes(SqlitePreferenceStore::LastGoodCopyOf(mFile), pristineCopy);

            std::size_t intact = 0;
            bool movedAside = false;
            {
                auto store = OpenStore();
                ASSERT_TRUE(store);
                for (int i = 0; i < kLevels; ++i) {
                    intact += store->GetInt(expectedKey(i), -1) == 1 + i % 3;
                    intact += store->GetInt("ClaimedStarOfLevel" + std::to_string(i), -1) == 1 + i % 3;
                }
                intact += store->GetInt("coin", -1) == 98765;
                intact += store->GetInt("unlock", -1) == kLevels + 1;
                intact += store->GetInt64("QuestTime", -1) == 1'774'094'400;
                intact += store->GetString("rate") == "1.0.0";
                movedAside = store->Condition().repair.has_value();
                if (movedAside) {
                    ++damagedFound;
                    EXPECT_TRUE(HoldsBytes(store->MovedAsideFile(), bytes)) << "moved aside as it was";
                }
                // Whatever was found, the store saves and keeps what it holds.
                store->SetInt("after", 1);
                EXPECT_EQ(store->Save(), !flip.readOnly);
                EXPECT_EQ(store->Condition().saving, flip.readOnly ? Saving::ReadOnly : Saving::Fine);
            }
            auto reopened = OpenStore();
            EXPECT_EQ(reopened->GetInt("after"), flip.readOnly ? 0 : 1);
            EXPECT_TRUE(reopened->MovedAsideFile().empty()) << "the repaired store is healthy";
            // A bit flipped inside a value SQLite cannot see: that one value is off.
            const std::size_t allowedLoss = withCopy ? 1 : rowsPerPage;
            EXPECT_GE(intact + allowedLoss, total) << intact << " of " << total << " keys intact";
            std::printf("%-32s %s: %zu of %zu keys intact%s\n", flip.what, withCopy ? "copy   " : "no copy", intact,
                        total, movedAside ? " (salvaged, moved aside)" : "");
        }
    }
    EXPECT_GT(damagedFound, 10) << "most of these flips are damage SQLite reports";
}

// The page reader parses bytes SQLite has refused: whatever they hold, it
// returns (the sanitizer build checks every read stays in bounds), and damage
// past the header costs only the pages it hits.
TEST_F(StoreFaultsTest, ThePageReaderSurvivesRandomDamageToTheFileAndItsWal) {
    constexpr int kKeys = 600;
    const Report made = InChild([&](int) {
        auto store = SqlitePreferenceStore::Open(mFile);
        for (int i = 0; i < kKeys; ++i) store->SetInt(std::string(1, 'k') += std::to_string(i), i);
        store->SetString("long", std::string(20000, 'L'));
        bool saved = store->Save();
        for (int i = 0; i < kKeys; i += 3) store->SetInt(std::string(1, 'k') += std::to_string(i), -i);
        saved = saved && store->Save();
        (void)store.release();  // killed: the second save lives in the -wal
        return std::string("saved=") + (saved ? "1" : "0");
    });
    ASSERT_EQ(made.at("saved"), "1");
    const std::string file = ReadBytes(mFile);
    const std::string wal = ReadBytes(WithSuffix(mFile, "-wal"));
    ASSERT_FALSE(wal.empty());
    const std::size_t total = kKeys + 1;
    ASSERT_EQ(StorePageReader::Read(mFile, StorePageReader::Mode::Tree).rows.size(), total);
    // The -wal holds the newest pages; a store never checkpointed has all of them there.
    const std::size_t rowsPerPage = std::max(MostRowsOnAPage(file), MostRowsOnAPage(wal, 32 + 24, 4096 + 24));
    ASSERT_GT(rowsPerPage, 0u);

    std::mt19937 random(7);
    int lightlyDamaged = 0;
    for (int round = 0; round < 300; ++round) {
        std::string damagedFile = file;
        std::string damagedWal = wal;
        std::string& target = round % 3 == 2 ? damagedWal : damagedFile;
        std::uniform_int_distribution<std::size_t> where(0, target.size() - 1);
        const int kind = round % 5;
        std::size_t first = where(random);
        if (kind == 0) {
            target.resize(first);  // cut short
        } else {
            const std::size_t count = kind == 1 ? 1 : 1 + random() % 64;
            for (std::size_t i = 0; i < count && first + i < target.size(); ++i) {
                target[first + i] = static_cast<char>(random());
            }
        }
        WriteBytes(mFile, damagedFile);
        WriteBytes(WithSuffix(mFile, "-wal"), damagedWal);
        const StorePageReader::Result read = StorePageReader::Read(mFile, StorePageReader::Mode::Salvage);
        ASSERT_TRUE(read.readable);
        // One spot past the header of the file: at most the rows of two
        // pages (the one hit, and a parent's entry) are lost.
        if (kind == 1 && &target == &damagedFile && first >= 100) {
            ++lightlyDamaged;
            EXPECT_GE(read.rows.size() + 2 * rowsPerPage, total) << "round " << round << ", offset " << first;
        }
    }
    EXPECT_GT(lightlyDamaged, 20);
}

TEST_F(StoreFaultsTest, ALastGoodCopyEveryFewSavesAndAtCloseIsWhatADestroyedFileFallsBackOn) {
    SqlitePreferenceStore::Options options;
    options.copyEverySaves = 10;
    const fs::path copy = SqlitePreferenceStore::LastGoodCopyOf(mFile);
    {
        auto store = SqlitePreferenceStore::Open(mFile, options);
        for (int save = 1; save <= 25; ++save) {
            store->SetInt("saves", save);
            store->SetInt("key" + std::to_string(save), save);
            ASSERT_TRUE(store->Save());
            if (save == 9) {
                EXPECT_FALSE(fs::exists(copy)) << "no copy before the tenth save";
            }
        }
        SqlitePreferenceStore::Options tool;
        tool.readOnly = true;
        auto copied = SqlitePreferenceStore::Open(copy, tool);
        EXPECT_EQ(copied->GetInt("saves"), 20) << "the copy of the twentieth save";
    }
    {
        SqlitePreferenceStore::Options tool;
        tool.readOnly = true;
        EXPECT_EQ(SqlitePreferenceStore::Open(copy, tool)->GetInt("saves"), 25) << "closing refreshes the copy";
    }
    // The file is destroyed for good: the copy brings everything back.
    WriteBytes(mFile, std::string(8192, '\x5a'));
    auto store = OpenStore();
    ASSERT_TRUE(store->Condition().repair.has_value());
    EXPECT_EQ(store->Condition().repair->salvagedKeys, 0u);
    EXPECT_EQ(store->Condition().repair->fromLastGoodCopy, 26u);
    EXPECT_EQ(store->GetInt("saves"), 25);
    EXPECT_EQ(store->GetInt("key13"), 13);
    // An emptied file with a copy beside it lost its content; the copy has it.
    store.reset();
    WriteBytes(mFile, "");
    std::error_code ignored;
    fs::remove(WithSuffix(mFile, "-wal"), ignored);
    fs::remove(WithSuffix(mFile, "-shm"), ignored);
    EXPECT_EQ(OpenStore()->GetInt("saves"), 25);
}

// A repair is several steps (build the new store, move the damaged file
// aside, put the new one in place); a kill between any two must lose nothing.
TEST_F(StoreFaultsTest, ARepairKilledAtRandomMomentsLosesNothing) {
    constexpr unsigned kSeed = 20241225;
    constexpr int kKills = 90;
    {
        auto store = OpenStore();
        for (int i = 0; i < 600; ++i) store->SetInt(std::string(1, 'k') += std::to_string(i), i);
        ASSERT_TRUE(store->Save());
    }
    fs::remove(SqlitePreferenceStore::LastGoodCopyOf(mFile));
    std::string damaged = ReadBytes(mFile);
    damaged[16] = static_cast<char>(damaged[16] ^ 0x10);  // the page size: SQLite calls it no database
    // How long a start that repairs takes here, from the fork on: the kills
    // are spread over it.
    auto startChild = [&]() {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            auto store = SqlitePreferenceStore::Open(mFile);
            _exit(store->KeyCount() == 600 ? 0 : 3);
        }
        return child;
    };
    // The quickest of a few starts: the first one runs with cold caches and would
    // spread the kills past the end of a warm repair.
    auto full = std::chrono::microseconds::max();
    for (int timing = 0; timing < 3; ++timing) {
        for (const auto& entry : fs::directory_iterator(mDir)) fs::remove(entry.path());
        WriteBytes(mFile, damaged);
        const auto started = std::chrono::steady_clock::now();
        const pid_t timed = startChild();
        ASSERT_GE(timed, 0);
        int timedStatus = 0;
        ASSERT_EQ(waitpid(timed, &timedStatus, 0), timed);
        ASSERT_TRUE(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0);
        full = std::min(full, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started));
    }

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<long> pauseMicros(0, full.count());
    int interrupted = 0;
    int finished = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(kSeed));
        for (const auto& entry : fs::directory_iterator(mDir)) fs::remove(entry.path());
        WriteBytes(mFile, damaged);
        const pid_t child = startChild();
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the repair itself lost keys";
        // Where the kill left the folder, before the next start looks at it.
        if (fs::exists(WithSuffix(mFile, ".creating")) || fs::exists(WithSuffix(mFile, ".repaired")) ||
            !fs::exists(mFile)) {
            ++interrupted;
        } else if (!MovedAsideFiles().empty()) {
            ++finished;
        }

        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->KeyCount(), 600u);
        for (int i = 0; i < 600; i += 37) ASSERT_EQ(store->GetInt(std::string(1, 'k') += std::to_string(i), -1), i);
        EXPECT_FALSE(fs::exists(WithSuffix(mFile, ".repaired")));
        bool originalKept = false;
        for (const fs::path& aside : MovedAsideFiles()) originalKept = originalKept || ReadBytes(aside) == damaged;
        EXPECT_TRUE(originalKept) << "the damaged file is kept as it was";
    }
    EXPECT_GE(interrupted, 3) << "too few kills landed inside the repair";

    // The two states between the steps a kill rarely hits: the new store is
    // complete under its waiting name, the damaged file still in place or
    // already aside.
    auto store = OpenStore();
    store.reset();
    const std::string repairedStore = ReadBytes(mFile);
    for (const bool damagedStillInPlace : {true, false}) {
        SCOPED_TRACE(damagedStillInPlace ? "damaged file still in place" : "damaged file already aside");
        for (const auto& entry : fs::directory_iterator(mDir)) fs::remove(entry.path());
        WriteBytes(WithSuffix(mFile, ".repaired"), repairedStore);
        if (damagedStillInPlace) WriteBytes(mFile, damaged);
        auto resumed = OpenStore();
        EXPECT_EQ(resumed->KeyCount(), 600u);
        // The start that salvaged was killed before it could tell; this one does.
        EXPECT_EQ(resumed->Condition().repair.has_value(), damagedStillInPlace);
        EXPECT_FALSE(fs::exists(WithSuffix(mFile, ".repaired")));
        EXPECT_EQ(MovedAsideFiles().size(), damagedStillInPlace ? 1u : 0u);
    }
    std::printf("repair kill test: %d kills over %lld us, %d inside the repair, %d after it\n", kKills,
                static_cast<long long>(full.count()), interrupted, finished);
}

TEST_F(StoreFaultsTest, ToolsReadBesideTheGameAndNeverWrite) {
    auto game = OpenStore();
    game->SetInt("coin", 10);
    ASSERT_TRUE(game->Save());
    SqlitePreferenceStore::Options tool;
    tool.readOnly = true;
    const auto before = ReadBytes(mFile);
    {
        auto reader = SqlitePreferenceStore::Open(mFile, tool);
        EXPECT_EQ(reader->GetInt("coin"), 10);
        EXPECT_EQ(reader->Condition().saving, Saving::ReadOnly);
        reader->SetInt("coin", 99);
        EXPECT_FALSE(reader->Save());
    }
    EXPECT_TRUE(HoldsBytes(mFile, before));
    game->SetInt("coin", 11);
    ASSERT_TRUE(game->Save());
    EXPECT_EQ(SqlitePreferenceStore::Open(mFile, tool)->GetInt("coin"), 11) << "a tool sees the game's last save";
}

}  // namespace
