/*
 * Resumes, restarts or leaves a paused level, and shows the two audio switches. Opening copies the
 * settings into the switches; after that a flip goes the other way, from the switch through
 * Sound_OnClick or Music_OnClick into Setting. Resuming and going home both set the state back to
 * Game before closing, while Retry_OnClick goes through StartTheGame instead.
 */
#include "core/UIPauseWindow.hpp"

#include "core/GamePlayManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "persistence/Setting.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

namespace {

void ResumePlay() {
    if (auto* play = GamePlayManager::Instance()) play->ChangeGameState(StateOfGame::Game);
}

void ButtonSound() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
}

}  // namespace

engine::Routine UIPauseWindow::Opening() {
    // The switches are read, not set: no handler runs and nothing is written.
    if (const auto* setting = Setting::Instance()) {
        if (SoundToggle) SoundToggle->isOn = setting->Sound();
        if (MusicToggle) MusicToggle->isOn = setting->Music();
    } else {
        engine::Log::Debug("audio switches not read: no Setting in the world");
    }
    // Has to follow the reads above, because the icons are chosen from the switches and not from
    // Setting.
    ShowIcons();
    if (WindowAnimator) WindowAnimator->Play("Open");
    co_return;
}

// Each icon needs its switch as well; if either is null, that picture stays as it was.
void UIPauseWindow::ShowIcons() {
    if (SoundIcon && SoundToggle) SoundIcon->picture = SoundToggle->isOn ? "ui/icon_sound_on" : "ui/icon_sound_off";
    if (MusicIcon && MusicToggle) MusicIcon->picture = MusicToggle->isOn ? "ui/icon_music_on" : "ui/icon_music_off";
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

// The new value is read from the switch itself, which must already hold it when this runs. The
// click sound is asked for last, after the setting has changed. Without a Setting the icon still
// follows the switch, but nothing is stored.
void UIPauseWindow::Sound_OnClick() {
    if (auto* setting = Setting::Instance(); setting && SoundToggle) setting->ChangeSound(SoundToggle->isOn);
    ShowIcons();
    ButtonSound();
}

void UIPauseWindow::Music_OnClick() {
    if (auto* setting = Setting::Instance(); setting && MusicToggle) setting->ChangeMusic(MusicToggle->isOn);
    ShowIcons();
    ButtonSound();
}

void UIPauseWindow::Bind(ScreenNodes& nodes) {
    SoundToggle = nodes.Get<engine::ui::Toggle>("Frame/Sound");
    MusicToggle = nodes.Get<engine::ui::Toggle>("Frame/Music");
    SoundIcon = nodes.Get<engine::ui::Image>("Frame/Sound/Icon");
    MusicIcon = nodes.Get<engine::ui::Image>("Frame/Music/Icon");
    WindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    // Shares its handler with Frame/BackToGame and the back key, so all three resume play before
    // the window closes.
    nodes.OnClick("Frame/Close", [this] { BackToGame_OnClick(); });
    nodes.OnToggle("Frame/Sound", [this](bool) { Sound_OnClick(); });
    nodes.OnToggle("Frame/Music", [this](bool) { Music_OnClick(); });
    nodes.OnClick("Frame/BackToGame", [this] { BackToGame_OnClick(); });
    nodes.OnClick("Frame/Retry", [this] { Retry_OnClick(); });
    nodes.OnClick("Frame/Home", [this] { Home_OnClick(); });
}
