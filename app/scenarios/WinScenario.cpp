/*
 * Plays a level by itself to reach the end window. PlayToAWin waits for the board, closes the
 * lesson, then repeats PickTile and TapTile until the game state changes or no tile is free. Taps
 * go through the interface, so the board, deck and windows react as they do to a player.
 */
#include <map>
#include <memory>

#include "app/scenarios/ScenarioScripts.hpp"
#include "app/scenarios/TileTaps.hpp"
#include "core/GUIEndLevel.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {
namespace {

// A careful player: finish a pair already in the deck, else take the picture
// with the most tiles free to tap.
std::shared_ptr<BlockCell> PickTile(GamePlayManager& play) {
    std::map<int, int> inDeck, free;
    for (const auto& tile : play.GetBlocks(BlockCell::State::InDeck)) ++inDeck[tile->Id()];
    for (const auto& tile : play.GetBlocks(BlockCell::State::InPuzzle)) {
        if (tile->IsTouchAbleInPuzzle()) ++free[tile->Id()];
    }
    std::shared_ptr<BlockCell> best;
    int bestScore = -1;
    for (const auto& tile : play.GetBlocks(BlockCell::State::InPuzzle)) {
        if (!tile->IsTouchAbleInPuzzle()) continue;
        // One matching tile in the deck outweighs the free count while that stays below 100: one
        // in the deck and 2 free scores 102, none in the deck and 6 free scores 6. Equal scores
        // keep the earlier tile, and null is returned when nothing can be touched.
        const int score = inDeck[tile->Id()] * 100 + free[tile->Id()];
        if (score > bestScore) {
            bestScore = score;
            best = tile;
        }
    }
    return best;
}

}  // namespace

engine::Routine PlayToAWin(engine::World& world) {
    co_await engine::WaitUntil([] {
        auto* play = GamePlayManager::Instance();
        auto* gui = GUIManager::Instance();
        auto* panel = UIGamePanel::Instance();
        return play && gui && panel && panel->IsActive() && play->GameState() == StateOfGame::Game &&
               !gui->LockOverlayShown();
    });
    // The sheets slide in first; the first level's lesson is closed as a player would.
    co_await engine::WaitForSecondsRealtime(1.6);
    co_await CloseHowToPlay(world);
    while (true) {
        // The manager and its state are read again on each round, because the last tap may have
        // ended the level during the pause.
        auto* play = GamePlayManager::Instance();
        if (!play || play->GameState() != StateOfGame::Game) break;
        auto tile = PickTile(*play);
        if (!tile) break;
        // Stopping here prevents an endless loop, since the same tile would be picked again on an
        // unchanged board.
        if (!TapTile(world, tile)) {
            engine::Log::Error("win scenario: a touchable tile could not be tapped on the board");
            co_return;
        }
        co_await engine::WaitForSecondsRealtime(0.2);
    }
    auto* play = GamePlayManager::Instance();
    // The loop also ends on a loss or with no free tile, so only a completed level goes on to the
    // end window.
    if (!play || play->GameState() != StateOfGame::Complete) {
        engine::Log::Warning("win scenario: the level was not won");
        co_return;
    }
    auto* node = engine::ui::FindPath(world, "GameUI/Windows/EndLevel");
    auto* window = node ? node->GetComponent<GUIEndLevel>() : nullptr;
    co_await engine::WaitUntil([window] { return window && window->IsOpen() && window->finished(); });
}

Scenario Win() {
    return {"win", "play level 1 to a win and wait until the end window has filled its stars and shows its buttons",
            [](engine::World& world) -> engine::Routine {
                co_await PlayToAWin(world);
                co_await engine::WaitForSecondsRealtime(0.45);
            },
            {}};
}

}  // namespace scenarios
