#include "tools/levels/Dealer.hpp"

#include <string>

#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/World.hpp"

namespace levels {

struct Dealer::Impl {
    engine::ManualClockSource clock;
    engine::ManualWallClock wallClock;
    bool ownsPrefs = false;
    std::unique_ptr<engine::World> world;
    GameManager* game = nullptr;
    GamePlayManager* play = nullptr;

    Impl() {
        if (!engine::PlayerPrefs::IsInstalled()) {
            engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
            ownsPrefs = true;
        }
        world = std::make_unique<engine::World>(clock, wallClock);
        auto& deck = world->CreateObject("DeckManager");
        deck.AddComponent<DeckData>();
        deck.AddComponent<DeckManager>();
        game = &world->CreateObject("GameManager").AddComponent<GameManager>();
        play = &world->CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
        clock.Advance(1.0 / 60.0);
        world->Step();
    }
    ~Impl() {
        world.reset();
        if (ownsPrefs) engine::PlayerPrefs::Uninstall();
    }
};

Dealer::Dealer() : mImpl(std::make_unique<Impl>()) {}
Dealer::~Dealer() = default;

std::uint64_t DealSeed(std::uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool Dealer::Deal(const Layout& layout, std::uint64_t seed, std::vector<int>& ids, CoverGraph* graph) {
    std::lock_guard lock(mMutex);
    if (std::string problem = layout.Problem(); !problem.empty()) {
        engine::Log::Error("layout not dealt: " + problem);
        return false;
    }
    auto level = layout.ToLevel(1);
    Impl& w = *mImpl;
    w.world->MakeCurrent();
    w.game->SetSelectedLevel(level.get());
    engine::Random::Seed(seed);
    w.play->StartTheGame();
    const BlockList& board = w.play->GetBlocks(BlockCell::State::InPuzzle);
    w.game->SetSelectedLevel(nullptr);
    if (board.size() != layout.cells.size()) {
        engine::Log::Error("the deal made " + std::to_string(board.size()) + " tiles of " +
                           std::to_string(layout.cells.size()) + " cells");
        return false;
    }
    ids.resize(board.size());
    for (std::size_t i = 0; i < board.size(); ++i) {
        const Cell& c = layout.cells[i];
        // The graph is indexed by cell; a deal in another order would misread it.
        if (board[i]->SheetNumber() != c.sheet ||
            !BlockCell::SamePosition(board[i]->PositionInSheet(), {float(c.row), float(c.col)})) {
            engine::Log::Error("the deal did not keep the cell order at tile " + std::to_string(i));
            return false;
        }
        ids[i] = board[i]->Id();
    }
    if (graph && graph->n == 0 && !graph->Build(board)) return false;
    return true;
}

}  // namespace levels
