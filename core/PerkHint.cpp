#include "core/PerkHint.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "core/GamePlayManager.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"

using engine::Log;
using State = BlockCell::State;

bool PerkHint::IsUsable() {
    auto* game = GamePlayManager::Instance();
    if (!game) return false;
    const BlockList& deck = game->GetBlocks(State::InDeck);
    int free = GamePlayManager::DeckSlotNumber() - static_cast<int>(deck.size());
    if (free > 1) return true;
    std::map<int, int> counts;
    for (const auto& tile : deck) {
        if (++counts[tile->Id()] >= 2) return true;
    }
    return false;
}

BlockList PerkHint::ChooseTiles(const BlockList& board, const BlockList& deck) {
    if (board.empty()) return {};
    int top = board.front()->SheetNumber();
    for (const auto& tile : board) top = std::max(top, tile->SheetNumber());
    int target = 0;
    for (const auto& tile : board) {
        if (tile->SheetNumber() == top) {
            target = tile->Id();
            break;
        }
    }
    int need = 3;
    if (!deck.empty()) {
        // Ids in order of first appearance; the first with the largest count wins.
        std::vector<std::pair<int, int>> counts;
        for (const auto& tile : deck) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](auto& c) { return c.first == tile->Id(); });
            if (it == counts.end()) {
                counts.emplace_back(tile->Id(), 1);
            } else {
                ++it->second;
            }
        }
        int most = 0;
        for (auto& [id, count] : counts) {
            if (count > most) {
                most = count;
                target = id;
            }
        }
        need = std::max(3 - most, 1);
    }

    BlockList candidates;
    for (const auto& tile : board) {
        if (tile->Id() == target) candidates.push_back(tile);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->SheetNumber() < b->SheetNumber(); });
    std::reverse(candidates.begin(), candidates.end());
    // Keep the first need - 1 and the last: the topmost tiles plus the one
    // buried deepest, which the player could not reach soon.
    if (static_cast<int>(candidates.size()) > need) {
        candidates.erase(candidates.begin() + (need - 1), candidates.end() - 1);
    }
    return candidates;
}

void PerkHint::Activate() {
    auto* game = GamePlayManager::Instance();
    if (!game) {
        Log::Warning("hint has nothing to play: no GamePlayManager in the world");
        return;
    }
    BlockList tiles = ChooseTiles(game->GetBlocks(State::InPuzzle), game->GetBlocks(State::InDeck));
    if (tiles.empty()) {
        Log::Info("hint has nothing to play: the board is empty");
        return;
    }
    StartRoutine(Pulling(std::move(tiles)));
}

engine::Routine PerkHint::Pulling(BlockList tiles) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (i > 0) co_await engine::WaitForSeconds(kPullInterval);
        auto* game = GamePlayManager::Instance();
        if (!game) co_return;
        // The level may end while tiles are still to come: a lost deck takes
        // no more, and a tile the player took meanwhile, or one of an earlier
        // deal, is no longer on the board.
        if (game->GameState() == StateOfGame::Loss) co_return;
        const BlockList& board = game->GetBlocks(State::InPuzzle);
        if (std::find(board.begin(), board.end(), tiles[i]) == board.end()) continue;
        game->ChangeBlockState(tiles[i], State::InDeck);
        if (auto* panel = UIGamePanel::Instance()) {
            panel->RemoveBlock(tiles[i]);
        } else {
            Log::Debug("flight of the hinted tile to the deck skipped: no UIGamePanel in the world");
        }
    }
}
