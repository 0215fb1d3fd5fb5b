#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelCatalogue.hpp"
#include "core/NormalLevel.hpp"
#include "engine/Clock.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/World.hpp"

namespace {

using State = BlockCell::State;

// A random layout of `total` cells spread over `sheets` sheets, no two cells
// of a sheet at one place, inside the grid of each sheet's parity.
std::vector<CellData> RandomLayout(int total, int sheets, std::uint64_t seed) {
    engine::RandomGenerator rng(seed);
    std::vector<CellData> cells;
    for (int s = 0; s < sheets; ++s) {
        int size = s % 2 == 0 ? 9 : 8;
        int count = total / sheets + (s < total % sheets ? 1 : 0);
        std::vector<int> places(static_cast<std::size_t>(size * size));
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = static_cast<int>(i);
        for (int i = 0; i < count; ++i) {
            int k = rng.Range(i, static_cast<int>(places.size()));
            std::swap(places[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(k)]);
            int p = places[static_cast<std::size_t>(i)];
            cells.push_back(CellData{s, {float(p / size + 1), float(p % size + 1)}, true});
        }
    }
    return cells;
}

// The level-play managers in a world of their own.
struct PlayWorld {
    engine::ManualClockSource clock;
    engine::ManualWallClock wallClock;
    std::unique_ptr<engine::World> world;
    NormalLevel level;
    GamePlayManager* play = nullptr;

    PlayWorld() {
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        // The deal and its cover pass alone; bench/DealBench.cpp measures the winnable check.
        engine::PlayerPrefs::SetInt(GamePlayManager::kWinnableDealsKey, 0);
        engine::Random::Seed(7);
        world = std::make_unique<engine::World>(clock, wallClock);
        auto& deck = world->CreateObject("DeckManager");
        deck.AddComponent<DeckData>();
        deck.AddComponent<DeckManager>();
        auto* game = &world->CreateObject("GameManager").AddComponent<GameManager>();
        play = &world->CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
        clock.Advance(1.0 / 60.0);
        world->Step();
        level.SetCellsAndTypeNumber(RandomLayout(210, 8, 99), 12);
        game->SetSelectedLevel(&level);
    }
    ~PlayWorld() {
        world.reset();
        engine::PlayerPrefs::Uninstall();
    }
};

void BM_DealAndCoverPass210Tiles8Sheets(benchmark::State& state) {
    PlayWorld w;
    for (auto _ : state) {
        w.play->StartTheGame();
        benchmark::DoNotOptimize(w.play->GetBlocks(State::InPuzzle).data());
    }
    state.counters["tiles"] = static_cast<double>(w.play->GetBlocks(State::InPuzzle).size());
}
BENCHMARK(BM_DealAndCoverPass210Tiles8Sheets)->Unit(benchmark::kMicrosecond);

// The same with a listener of the tile moves (the tutorial is one): every
// placed tile then re-evaluates its neighbourhood as it lands.
void BM_DealAndCoverPass210Tiles8SheetsObserved(benchmark::State& state) {
    PlayWorld w;
    std::size_t moves = 0;
    auto token = GamePlayManager::OnBlockStateChanged.Subscribe([&](const BlockList&, State) { ++moves; });
    for (auto _ : state) {
        w.play->StartTheGame();
        benchmark::DoNotOptimize(w.play->GetBlocks(State::InPuzzle).data());
    }
    benchmark::DoNotOptimize(moves);
}
BENCHMARK(BM_DealAndCoverPass210Tiles8SheetsObserved)->Unit(benchmark::kMicrosecond);

// One tap: a touchable board tile into the deck, with the re-evaluation
// around it and the deck check. Choosing the tile is not timed.
void BM_TapOnA210TileBoard(benchmark::State& state) {
    PlayWorld w;
    w.play->StartTheGame();
    for (auto _ : state) {
        std::shared_ptr<BlockCell> pick;
        for (int attempt = 0; attempt < 2 && !pick; ++attempt) {
            if (w.play->GameState() != StateOfGame::Game) w.play->StartTheGame();
            std::map<int, int> inDeck;
            for (auto& t : w.play->GetBlocks(State::InDeck)) ++inDeck[t->Id()];
            for (auto& t : w.play->GetBlocks(State::InPuzzle)) {
                if (t->IsTouchAbleInPuzzle() && (!pick || inDeck[t->Id()] > inDeck[pick->Id()])) pick = t;
            }
            if (!pick) w.play->ChangeGameState(StateOfGame::NoState);
        }
        auto start = std::chrono::steady_clock::now();
        w.play->ChangeBlockState(pick, State::InDeck);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_TapOnA210TileBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::string CatalogueJson(int levels) {
    engine::RandomGenerator rng(2120);
    std::string json = "{\"levels\": [";
    for (int i = 0; i < levels; ++i) {
        int cells = 3 * rng.Range(34, 71);  // 102..210
        int sheets = rng.Range(4, 9);  // at most 53 cells a sheet: odd sheets hold 64
        auto layout = RandomLayout(cells, sheets, static_cast<std::uint64_t>(i) + 1);
        json += i ? ",\n" : "\n";
        json += "{\"types\": " + std::to_string(rng.Range(3, 17)) + ", \"cells\": [";
        for (std::size_t c = 0; c < layout.size(); ++c) {
            if (c) json += ',';
            json += '[' + std::to_string(layout[c].SheetNumber) + ',' + std::to_string(int(layout[c].Pos.x)) + ',' +
                    std::to_string(int(layout[c].Pos.y)) + ']';
        }
        json += "]}";
    }
    json += "\n]}\n";
    return json;
}

void BM_LoadAndValidate2500Layouts(benchmark::State& state) {
    static const std::string json = CatalogueJson(2500);
    LevelCatalogue::Rules rules;
    rules.MaxLevels = 2500;  // more than the game has, to measure the reader on a larger file
    for (auto _ : state) {
        auto result = LevelCatalogue::Parse(json, rules);
        if (!result.ok() || result.levels.size() != 2500) {
            state.SkipWithError(("catalogue refused: " + result.error).c_str());
            break;
        }
        benchmark::DoNotOptimize(result.levels.data());
    }
    state.counters["bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_LoadAndValidate2500Layouts)->Unit(benchmark::kMillisecond);

}  // namespace
