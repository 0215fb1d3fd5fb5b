/*
 * Plays a few moves on a real board: one run on the level dealt at first launch, one on main level
 * 40. Both pick tiles by picture id from the blocks still in the puzzle, then turn an id into the
 * path of a touchable tile through TouchableTile and tap that path as a player would. The path is
 * looked up anew for each tap, because a tapped tile leaves the puzzle. The level must be dealt
 * and the how-to-play window closed before any tile is read.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/scenarios/ScenarioScripts.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/GUIPerkButton.hpp"
#include "core/UIBlock.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {
namespace {

// The path of the picture of a touchable board tile with this id, or empty.
std::string TouchableTile(int id) {
    auto* game = GamePlayManager::Instance();
    auto* panel = UIGamePanel::Instance();
    if (!game || !panel) return {};
    for (const auto& tile : game->GetBlocks(BlockCell::State::InPuzzle)) {
        if (tile->Id() != id || !tile->IsTouchAbleInPuzzle()) continue;
        UIBlock* view = panel->GetCell(*tile);
        // Besides having a picture, the view must still be bound to this very tile; otherwise the
        // tap would land on a different one.
        if (view && view->Icon && view->Cell == tile) return engine::ui::PathOf(view->Icon->gameObject());
    }
    return {};
}

}  // namespace

// No seeding step is given, since the run needs a first launch, which goes straight into level 1.
Scenario Level() {
    return {"level",
            "first launch: level 1 dealt, three tiles tapped into the deck and a fourth caught in flight",
            [](engine::World& world) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    auto* panel = UIGamePanel::Instance();
                    return gui && panel && gui->CurrentPanel() == Panels::Game && !gui->LockOverlayShown() &&
                           panel->IsActive();
                });
                // The sheets slide in and the perk buttons grow in.
                co_await engine::WaitForSecondsRealtime(1.6);
                co_await CloseHowToPlay(world);
                auto* game = GamePlayManager::Instance();
                std::vector<int> ids;
                for (const auto& tile : game->GetBlocks(BlockCell::State::InPuzzle)) {
                    // Keeps each picture once, in board order: tiles 7, 7, 4, 2 give 7, 4, 2.
                    if (std::find(ids.begin(), ids.end(), tile->Id()) == ids.end()) ids.push_back(tile->Id());
                }
                // ids[2] is read further down, so fewer than three different pictures ends the run
                // here.
                if (ids.size() < 3) {
                    engine::Log::Error("scenario level: level 1 deals fewer than three pictures");
                    co_return;
                }
                // A, B, then A again: it lands beside the first A, and B moves on.
                for (int id : {ids[0], ids[1], ids[0]}) {
                    const std::string path = TouchableTile(id);
                    if (path.empty() || !engine::ui::EventSystem::TapPath(world, path)) {
                        engine::Log::Error("scenario level: no touchable tile of picture " + std::to_string(id));
                    }
                    co_await engine::WaitForSecondsRealtime(0.25);
                }
                co_await engine::WaitForSecondsRealtime(0.5);
                // A third picture, caught halfway to its slot.
                const std::string last = TouchableTile(ids[2]);
                if (!last.empty()) engine::ui::EventSystem::TapPath(world, last);
                co_await engine::WaitForSeconds(0.15);
            },
            {}};
}

Scenario LevelStack() {
    return {"level-stack",
            "a tall layout (main level 40, four sheets): covered tiles grey, two tiles tapped into the deck",
            [](engine::World& world) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Game && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(1.6);
                co_await CloseHowToPlay(world);
                auto* levels = LevelManager::Instance();
                // Level 40 sits at index 39, so the list needs at least 40 entries before it is
                // read.
                if (!levels || levels->CrossLevels.size() < 40) {
                    engine::Log::Error("scenario level-stack: the catalogue has fewer than 40 levels");
                    co_return;
                }
                // The catalogue keeps ownership and only a plain pointer is handed over. The
                // selection comes before StartTheGame, so that the start deals this level.
                GameManager::Instance()->SetSelectedLevel(levels->CrossLevels[39].get());
                GamePlayManager::Instance()->StartTheGame();
                co_await engine::WaitForSecondsRealtime(0.5);
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(2.0);
                auto* game = GamePlayManager::Instance();
                int tapped = 0;
                std::vector<int> seen;
                // Loops over a list of its own, because the taps and pauses in the body let the
                // game change which blocks are in the puzzle.
                for (const auto& tile : BlockList(game->GetBlocks(BlockCell::State::InPuzzle))) {
                    if (tapped == 2) break;
                    if (!tile->IsTouchAbleInPuzzle() || std::find(seen.begin(), seen.end(), tile->Id()) != seen.end()) {
                        continue;
                    }
                    // Marked before the tap, so a picture is tried only once even if its tap
                    // fails, and the two tiles that reach the deck differ. Only successful taps
                    // count towards the two.
                    seen.push_back(tile->Id());
                    const std::string path = TouchableTile(tile->Id());
                    if (!path.empty() && engine::ui::EventSystem::TapPath(world, path)) ++tapped;
                    co_await engine::WaitForSecondsRealtime(0.2);
                }
                co_await engine::WaitForSecondsRealtime(0.8);
            }};
}

}  // namespace scenarios
