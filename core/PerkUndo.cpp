/*
 * Moves the last tile of the deck list back to the board, first in the game's state and then in
 * the deck's display. Activate checks for an empty deck itself, since back() on an empty list is
 * undefined.
 */
#include "core/PerkUndo.hpp"

#include "core/GamePlayManager.hpp"
#include "core/UIDeck.hpp"
#include "engine/Log.hpp"

using State = BlockCell::State;

bool PerkUndo::IsUsable() {
    auto* game = GamePlayManager::Instance();
    return game && !game->GetBlocks(State::InDeck).empty();
}

void PerkUndo::Activate() {
    auto* game = GamePlayManager::Instance();
    if (!game || game->GetBlocks(State::InDeck).empty()) {
        engine::Log::Info("undo has nothing to take back: the deck is empty");
        return;
    }
    // Held by value because the state change takes the tile out of this list.
    auto tile = game->GetBlocks(State::InDeck).back();
    game->ChangeBlocksState({tile}, State::InPuzzle);
    if (auto* deck = UIDeck::Instance()) {
        deck->RemoveBlocks({tile});
    } else {
        engine::Log::Debug("flight of the undone tile back to the board skipped: no UIDeck in the world");
    }
}
