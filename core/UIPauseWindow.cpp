#include "core/UIPauseWindow.hpp"

#include "core/GamePlayManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

namespace {

void ResumePlay() {
    if (auto* play = GamePlayManager::Instance()) play->ChangeGameState(StateOfGame::Game);
}

}  // namespace

engine::Routine UIPauseWindow::Opening() {
    Audio.Show();
    if (WindowAnimator) WindowAnimator->Play("Open");
    co_return;
}

void UIPauseWindow::BackToGame_OnClick() {
    ResumePlay();
    Close();
}

void UIPauseWindow::Home_OnClick() {
    // The level leaves the paused state first, so nothing stays frozen behind the menu.
    ResumePlay();
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::Menu, false);
    Close();
}

void UIPauseWindow::Retry_OnClick() {
    if (auto* play = GamePlayManager::Instance()) play->StartTheGame();
    Close();
}

void UIPauseWindow::Bind(ScreenNodes& nodes) {
    Audio.Bind(nodes, "Frame");
    WindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Close", [this] { BackToGame_OnClick(); });
    nodes.OnClick("Frame/BackToGame", [this] { BackToGame_OnClick(); });
    nodes.OnClick("Frame/Retry", [this] { Retry_OnClick(); });
    nodes.OnClick("Frame/Home", [this] { Home_OnClick(); });
}
