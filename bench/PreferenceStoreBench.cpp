#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/sqlite/SqlitePreferenceStore.hpp"

namespace {

namespace fs = std::filesystem;
using platform::SqlitePreferenceStore;

// About what a long-played save holds: progress per level, settings, unlocks.
constexpr int kStoreKeys = 6000;

std::string Key(int i) { return "level." + std::to_string(i / 3) + ".entry" + std::to_string(i % 3); }

void SetMixed(SqlitePreferenceStore& store, int i, int salt) {
    switch (i % 3) {
        case 0: store.SetInt(Key(i), i + salt); break;
        case 1: store.SetFloat(Key(i), static_cast<float>(i + salt) * 0.25f); break;
        default: store.SetString(Key(i), "value-" + std::to_string(i + salt)); break;
    }
}

// A store file of kStoreKeys mixed values in its own temp folder, removed afterwards.
class StoreFile {
public:
    StoreFile() {
        static int counter = 0;
        mDir = fs::temp_directory_path() /
               ("doranik-prefs-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mFile = mDir / "prefs.db";
        auto store = SqlitePreferenceStore::Open(mFile);
        for (int i = 0; i < kStoreKeys; ++i) SetMixed(*store, i, 0);
        store->Save();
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

void BM_OpenAndLoad6000Keys(benchmark::State& state) {
    StoreFile file;
    for (auto _ : state) {
        auto store = SqlitePreferenceStore::Open(file.File());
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
BENCHMARK(BM_OpenAndLoad6000Keys)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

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
