/*
 * Ties two toggles to the stored audio settings. Bind finds the widgets and has to run first; Show
 * then copies Setting into the toggles, while a tap goes the other way, from toggle to Setting.
 * Both paths end in ShowIcons, which picks each picture from its toggle's state, and widgets that
 * are null are passed over.
 */
#include "ui/AudioSwitches.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "persistence/Setting.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/ScreenNodes.hpp"

namespace {

void ButtonSound() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
}

}  // namespace

void AudioSwitches::Bind(ScreenNodes& nodes, const std::string& frame) {
    SoundToggle = nodes.Get<engine::ui::Toggle>(frame + "/Sound");
    MusicToggle = nodes.Get<engine::ui::Toggle>(frame + "/Music");
    SoundIcon = nodes.Get<engine::ui::Image>(frame + "/Sound/Icon");
    MusicIcon = nodes.Get<engine::ui::Image>(frame + "/Music/Icon");
    // The handlers hold this, so the object must stay in place for as long as the nodes can call
    // them.
    nodes.OnToggle(frame + "/Sound", [this](bool) { Sound_OnClick(); });
    nodes.OnToggle(frame + "/Music", [this](bool) { Music_OnClick(); });
}

void AudioSwitches::Show() {
    if (const auto* setting = Setting::Instance()) {
        if (SoundToggle) SoundToggle->isOn = setting->Sound();
        if (MusicToggle) MusicToggle->isOn = setting->Music();
    } else {
        engine::Log::Debug("audio switches not read: no Setting in the world");
    }
    ShowIcons();
}

void AudioSwitches::ShowIcons() {
    if (SoundIcon && SoundToggle) SoundIcon->picture = SoundToggle->isOn ? "ui/icon_sound_on" : "ui/icon_sound_off";
    if (MusicIcon && MusicToggle) MusicIcon->picture = MusicToggle->isOn ? "ui/icon_music_on" : "ui/icon_music_off";
}

// Relies on the toggle having flipped already: isOn is stored as the new choice.
void AudioSwitches::Sound_OnClick() {
    if (auto* setting = Setting::Instance(); setting && SoundToggle) setting->ChangeSound(SoundToggle->isOn);
    ShowIcons();
    ButtonSound();
}

void AudioSwitches::Music_OnClick() {
    if (auto* setting = Setting::Instance(); setting && MusicToggle) setting->ChangeMusic(MusicToggle->isOn);
    ShowIcons();
    ButtonSound();
}
