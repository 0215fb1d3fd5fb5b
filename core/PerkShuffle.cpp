/*
 * Reshuffles the game first and then has the panel rebuild and show the board, so the panel works
 * from the new deal. Without a panel the shuffle still takes effect.
 */
#include "core/PerkShuffle.hpp"

#include "core/GamePlayManager.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"

void PerkShuffle::Activate() {
    auto* game = GamePlayManager::Instance();
    if (!game) {
        engine::Log::Warning("shuffle has nothing to shuffle: no GamePlayManager in the world");
        return;
    }
    game->Shuffle();
    if (auto* panel = UIGamePanel::Instance()) {
        panel->MakeAPuzzle();
        panel->ShowPuzzles(true, true);
    } else {
        engine::Log::Debug("rebuilding and showing the shuffled board skipped: no UIGamePanel in the world");
    }
}
