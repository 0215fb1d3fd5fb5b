/*
 * Runs the choices offered once a level is lost. Opening prepares the last-chance video early,
 * before OtherChance_OnClick asks whether one is available. A watched video leads to LastChance,
 * which takes tiles out of the deck and resumes the same game, while the other two buttons restart
 * the level or open the menu.
 */
#include "core/UILossWindow.hpp"

#include "ads/AdManager.hpp"

#include <algorithm>

#include "core/GamePlayManager.hpp"
#include "core/UIDeck.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

using engine::Log;

engine::Routine UILossWindow::Opening() {
    AdManager::PrepareAdd(AdZoneType::LastChance);
    if (WindowAnimator) WindowAnimator->Play("Open");
    co_return;
}

void UILossWindow::Replay_Onclick() {
    if (auto* play = GamePlayManager::Instance()) play->StartTheGame();
    Close();
}

void UILossWindow::OtherChance_OnClick() {
    if (!AdManager::AdVideoAvailable(AdZoneType::LastChance)) {
        UIAlertManager::Show(Strings::Get("alert.no_video"));
        return;
    }
    // The first callback is for a watched video, the second for one that was not. The first holds
    // a bare this, so the window object must still exist when the video ends.
    AdManager::ShowAdd(
        AdZoneType::LastChance, [this] { LastChance(); },
        [] {
            if (auto* ui = UIManager::Instance()) {
                ui->CreateDialogBox(DialogType::Dialog, Strings::Get("dialog.video_not_watched"), nullptr, nullptr);
            }
        });
}

void UILossWindow::Ok_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::Menu, false);
    Close();
}

void UILossWindow::LastChance() {
    auto* play = GamePlayManager::Instance();
    // A video that ends after the player left the lost level must not touch the next one.
    if (!play || play->GameState() != StateOfGame::Loss) {
        Log::Warning("second chance ignored: the level is no longer lost");
        Close();
        return;
    }
    const BlockList& deck = play->GetBlocks(BlockCell::State::InDeck);
    // A deck of 7 gives back 3, the tiles at indexes 4 to 6; a deck of 2 gives back both, and an
    // empty one gives an empty list.
    const std::size_t back = std::min<std::size_t>(3, deck.size());
    // Copied out first, because the state change below may alter the list that deck refers to, and
    // RemoveBlocks still needs the same tiles afterwards.
    BlockList newest(deck.end() - static_cast<std::ptrdiff_t>(back), deck.end());
    play->ChangeBlocksState(newest, BlockCell::State::InPuzzle);
    // Follows the move of the tiles, so play resumes with the deck slots already freed.
    play->ChangeGameState(StateOfGame::Game);
    Close();
    if (auto* view = UIDeck::Instance()) {
        view->RemoveBlocks(newest);
    } else {
        Log::Debug("flight of the returned tiles back to the board skipped: no UIDeck in the world");
    }
}

void UILossWindow::Bind(ScreenNodes& nodes) {
    WindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/OtherChance", [this] { OtherChance_OnClick(); });
    nodes.OnClick("Frame/Replay", [this] { Replay_Onclick(); });
    nodes.OnClick("Frame/Ok", [this] { Ok_OnClick(); });
}
