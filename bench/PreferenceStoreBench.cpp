#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "platform/sqlite/StorePageReader.hpp"

namespace {

namespace fs = std::filesystem;
using platform::SqlitePreferenceStore;

// About what a long-played save holds, in the game's own key shapes: stars and
// cashed stars per level, daily-challenge days, a few floats and strings.
constexpr int kStoreKeys = 6000;
// Every level of the main list played (two keys each) and the profile: the
// most a save holds now that unplayed levels own no keys.
constexpr int kEveryLevelPlayed = 2 * 2120 + 40;

std::string Key(int i) {
    switch (i % 4) {
        case 0: return "StarOfLevel" + std::to_string(i / 4);
        case 1: return "ClaimedStarOfLevel" + std::to_string(i / 4);
        case 2: return "1405-Mehr-" + std::to_string(i / 4) + "Star";
        default: return "Chest" + std::to_string(i / 4);
    }
}

void SetMixed(SqlitePreferenceStore& store, int i, int salt) {
    switch (i % 12) {
        case 5: store.SetFloat(Key(i), static_cast<float>(i + salt) * 0.25f); break;
        case 7: store.SetString(Key(i), "offer-" + std::to_string(i + salt)); break;
        default: store.SetInt(Key(i), i + salt); break;
    }
}

// A store file of kStoreKeys mixed values in its own temp folder, removed afterwards.
class StoreFile {
public:
    // crashed: the file as a kill leaves it, with its -wal still beside it.
    explicit StoreFile(bool crashed = false, int keys = kStoreKeys) {
        static int counter = 0;
        mDir = fs::temp_directory_path() /
               ("doranik-prefs-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        fs::path written = mDir / (crashed ? "live.db" : "prefs.db");
        mFile = mDir / "prefs.db";
        auto store = SqlitePreferenceStore::Open(written);
        for (int i = 0; i < keys; ++i) SetMixed(*store, i, 0);
        store->Save();
        if (crashed) {
            // Copied while the writer still has it open: what a kill leaves.
            fs::copy_file(written, mFile);
            fs::copy_file(fs::path(written.string() + "-wal"), fs::path(mFile.string() + "-wal"));
        }
    }
    ~StoreFile() {
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const fs::path& File() const { return mFile; }

private:
    fs::path mDir;
    fs::path mFile;
};

// Puts a fresh copy of the template's files (the db and a -wal if any) at `to`.
void CopyStore(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path target(to.string() + suffix);
        fs::remove(target);
        fs::path source(from.string() + suffix);
        if (fs::exists(source)) fs::copy_file(source, target);
    }
}

// state.range(0): 0 = the last run closed cleanly, 1 = it was killed (full check).
void BM_OpenAndLoad6000Keys(benchmark::State& state) {
    StoreFile original(state.range(0) == 1);
    const fs::path work = original.File().parent_path() / "work.db";
    for (auto _ : state) {
        state.PauseTiming();  // every round opens the file as it was left, not as the last round left it
        CopyStore(original.File(), work);
        state.ResumeTiming();
        auto store = SqlitePreferenceStore::Open(work);
        if (!store || store->KeyCount() != kStoreKeys) {
            state.SkipWithError("store did not load");
            break;
        }
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();  // closing is not part of loading
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndLoad6000Keys)
    ->ArgName("afterCrash")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void SaveChanged(benchmark::State& state, int changed) {
    StoreFile file;
    auto store = SqlitePreferenceStore::Open(file.File());
    int salt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++salt;
        // Spread over the store, all three types.
        for (int n = 0; n < changed; ++n) SetMixed(*store, n * (kStoreKeys / changed), salt);
        if (store->PendingChangeCount() != static_cast<std::size_t>(changed)) {
            state.SkipWithError("not every key changed");
            break;
        }
        state.ResumeTiming();
        if (!store->Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["keys"] = changed;
}

void BM_Save20Of6000(benchmark::State& state) { SaveChanged(state, 20); }
BENCHMARK(BM_Save20Of6000)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SaveAll6000(benchmark::State& state) { SaveChanged(state, kStoreKeys); }
BENCHMARK(BM_SaveAll6000)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The check every start runs before anything is loaded or written (PRAGMA
// quick_check over every page), alone. state.range(0): keys in the store.
void BM_StartupCheck(benchmark::State& state) {
    StoreFile file(false, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        const bool ok = sqlite3_step(check) == SQLITE_ROW &&
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        sqlite3_close(db);
        if (!ok) {
            state.SkipWithError("check failed");
            break;
        }
    }
}
BENCHMARK(BM_StartupCheck)
    ->ArgName("keys")
    ->Arg(kEveryLevelPlayed)
    ->Arg(kStoreKeys)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Reading a store page by page, as the game does when SQLite cannot open it
// (no file handles, a full disk, a read-only folder).
void BM_PageReaderRead6000Keys(benchmark::State& state) {
    StoreFile file;
    for (auto _ : state) {
        auto read = platform::StorePageReader::Read(file.File(), platform::StorePageReader::Mode::Tree);
        if (read.rows.size() != kStoreKeys) {
            state.SkipWithError("page reader missed keys");
            break;
        }
        benchmark::DoNotOptimize(read.rows.data());
    }
}
BENCHMARK(BM_PageReaderRead6000Keys)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A start that finds the file damaged: salvage page by page, a new store
// holding it, the damaged file moved aside.
void BM_StartWithADamagedFile6000Keys(benchmark::State& state) {
    StoreFile original;
    std::string bytes;
    {
        std::ifstream in(original.File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bytes[3] = static_cast<char>(bytes[3] ^ 0x10);  // no longer "SQLite format 3"
    const fs::path dir = original.File().parent_path() / "damaged";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream out(dir / "prefs.db", std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        state.ResumeTiming();
        auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
        if (store->KeyCount() != kStoreKeys || !store->Condition().repair) {
            state.SkipWithError("not salvaged whole");
            break;
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartWithADamagedFile6000Keys)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The last good copy a running game makes every few saves: the check, then
// SQLite's online backup into a file renamed into place.
void BM_LastGoodCopy6000Keys(benchmark::State& state) {
    StoreFile file;
    auto store = SqlitePreferenceStore::Open(file.File());
    for (auto _ : state) {
        if (!store->KeepLastGoodCopy()) {
            state.SkipWithError("no copy made");
            break;
        }
    }
}
BENCHMARK(BM_LastGoodCopy6000Keys)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
