/*
 * Measures a whole frame of play, game step plus software drawing, while keeping the amount of
 * motion steady. It boots the game on hand-driven clocks, starts the level with the most cells and
 * picks three touchable tiles as actors. Before each frame keepFlying looks at the actors and
 * sends any that are not in the air off again through their views, then the clock advances, the
 * world steps and the target renders. The counters split off the step's share and show whether the
 * actors stayed in flight and how much was redrawn.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRoot.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "core/UIFlyingCell.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/TextShaper.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/headless/Headless.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/FriBidiTextShaper.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "ui/UIManager.hpp"

namespace {

using State = BlockCell::State;

// Searches the flying items for one that is in flight and carries this very tile. Tiles are
// compared by pointer, so another tile with the same picture does not count.
bool InFlight(const std::shared_ptr<BlockCell>& tile) {
    std::vector<UIFlyingCell*> items;
    engine::ui::FindAllInChildren(UIItemDropedManager::Instance()->gameObject(), items);
    return std::any_of(items.begin(), items.end(), [&](UIFlyingCell* f) { return f->Flying() && f->Block() == tile; });
}

// One frame of play on the largest main level: the world's step and the
// software renderer at 1080 x 1920, with three tapped tiles always in the air
// (each with its tap sparkle). A tile that has landed is put back on its cell
// at once and tapped again, so the board never runs out.
void LevelFrame(benchmark::State& state) {
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    platform::headless::InstallNullPlatform();
    // The store has to be in place before the lesson flags are written, and the flags before the
    // game boots and reads them.
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    // A player past the lessons: no lesson lies over the board.
    for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
        engine::PlayerPrefs::SetInt(lesson, 1);
    }
    engine::TextShaper::Install(std::make_unique<platform::sdl::text::FriBidiTextShaper>());
    engine::ManualClockSource clock;
    engine::ManualWallClock wall;
    auto root = std::make_unique<GameRoot>(clock, wall);
    if (!root->LoadContent(GameRoot::DefaultContentDirectory())) {
        state.SkipWithError(root->contentError().c_str());
        return;
    }
    root->Boot();
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(1.0 / 60.0);
            root->world().Step();
        }
    };
    // Gives the start-up screen at most 900 frames, 15 simulated seconds, and stops at the first
    // frame that reports loading done.
    for (int i = 0; i < 900 && !(UIManager::Instance() && UIManager::Instance()->loadingDone()); ++i) step(1);
    // The largest layout, dealt through the real panel.
    Level* largest = nullptr;
    for (const auto& level : LevelManager::Instance()->CrossLevels) {
        // The strict comparison keeps the first of several equally large levels. The pointer is
        // borrowed from CrossLevels, so it is good only while the root lives; the tiles counter
        // reads it before root.reset().
        if (!largest || level->Cells.size() > largest->Cells.size()) largest = level.get();
    }
    GameManager::Instance()->SetSelectedLevel(largest);
    GamePlayManager::Instance()->StartTheGame();
    // Four simulated seconds pass before the tiles are picked.
    step(240);
    auto* game = GamePlayManager::Instance();
    auto* panel = UIGamePanel::Instance();
    std::vector<std::shared_ptr<BlockCell>> actors;
    std::vector<int> ids;
    for (const auto& tile : game->GetBlocks(State::InPuzzle)) {
        if (actors.size() == 3) break;
        // Each actor needs an Id of its own: touchable tiles with Ids 4, 4, 7, 2 give the actors
        // 4, 7 and 2.
        if (!tile->IsTouchAbleInPuzzle() || std::find(ids.begin(), ids.end(), tile->Id()) != ids.end()) continue;
        actors.push_back(tile);
        ids.push_back(tile->Id());
    }
    if (actors.size() < 3 || game->GameState() != StateOfGame::Game) {
        state.SkipWithError("no three touchable tiles of different pictures on the largest level");
        return;
    }
    // Returns how many actors are in the air after the relaunch. An actor that is neither flying,
    // on the board nor in the deck is left alone and not counted.
    auto keepFlying = [&] {
        int flying = 0;
        for (const auto& tile : actors) {
            if (InFlight(tile)) {
                ++flying;
                continue;
            }
            if (tile->CurrentState() == State::InPuzzle) {
                if (UIBlock* view = panel->GetCell(*tile)) view->On_Click();
            } else if (tile->CurrentState() == State::InDeck) {
                // The order matters: the tile's state goes back to the board first, then the panel
                // is given the tile again, so that GetCell can find a view to click.
                game->ChangeBlocksState({tile}, State::InPuzzle);
                panel->AddBlock(tile);
                UIDeck::Instance()->ClearAndReset();
                if (UIBlock* view = panel->GetCell(*tile)) view->On_Click();
            }
            // Asked again after the click, since a tap that launched nothing must not count as
            // flying.
            flying += InFlight(tile) ? 1 : 0;
        }
        return flying;
    };

    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(1080, 1920, DORANIK_ASSET_DIR, error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::sdl::text::SdlTextDrawer farsi;
    target->ui().SetTextDrawer(&farsi);
    keepFlying();
    // Sixty frames are stepped and drawn untimed, so the costs of the first draws stay out of the
    // figures.
    for (int i = 0; i < 60; ++i) {
        step(1);
        keepFlying();
        target->Render(root->world());
    }
    // Starts at the number of actors and can only fall; a result below 3 means some frames had
    // less motion than intended.
    int minFlying = 3;
    long long fullFrames = 0, frames = 0, redrawn = 0;
    double stepTime = 0;
    platform::sdl::UiRenderer::Stats stats{};
    for (auto _ : state) {
        minFlying = std::min(minFlying, keepFlying());
        clock.Advance(1.0 / 60.0);
        // step_ms covers the world's step alone, while the benchmark's own frame time also
        // includes keepFlying and the render.
        auto t0 = std::chrono::steady_clock::now();
        root->world().Step();
        auto t1 = std::chrono::steady_clock::now();
        stats = target->Render(root->world());
        stepTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ++frames;
        redrawn += stats.redrawnPixels;
        // A frame is full from 2,073,600 redrawn pixels on; the counter later gives the share of
        // such frames, from 0 to 1.
        fullFrames += stats.redrawnPixels >= 1080LL * 1920 ? 1 : 0;
        benchmark::ClobberMemory();
    }
    state.counters["step_ms"] = frames ? stepTime / static_cast<double>(frames) : 0.0;
    state.counters["tiles"] = static_cast<double>(largest->Cells.size());
    state.counters["in_flight_min"] = minFlying;
    // Taken from the last frame only, unlike redrawn_px, which is an average over the frames.
    state.counters["images"] = stats.images;
    state.counters["redrawn_px"] = frames ? static_cast<double>(redrawn) / static_cast<double>(frames) : 0.0;
    state.counters["full_frames"] = frames ? static_cast<double>(fullFrames) / static_cast<double>(frames) : 0.0;
    // The drawer is declared after the target and so is destroyed first; detaching it keeps the
    // target from holding a pointer to a dead drawer.
    target->ui().SetTextDrawer(nullptr);
    farsi.ClearCache();
    root.reset();
}

BENCHMARK(LevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
