/*
 * Applies the music and effects switches to their mixers and stores each as 1 or 0. Start passes
 * either the stored pair or, on a first run, the member defaults through the same two methods, and
 * starts the music after the volumes are set.
 */
#include "persistence/Setting.hpp"

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "presentation/MusicManager.hpp"

using engine::PlayerPrefs;

namespace {

void SetVolume(engine::AudioMixer* mixer, const char* what, float decibels) {
    if (!mixer) {
        // The callers still store the choice when there is no mixer.
        engine::Log::Warning(std::string("no ") + what + " mixer is set; volume not applied");
        return;
    }
    mixer->SetFloat("Volume", decibels);
}

}  // namespace

void Setting::ChangeMusic(bool On) {
    mMusic = On;
    SetVolume(MusicMixer, "music", On ? kMusicOnDb : kOffDb);
    PlayerPrefs::SetInt("Music", On ? 1 : 0);
    PlayerPrefs::Save();
}

void Setting::ChangeSound(bool On) {
    mSound = On;
    SetVolume(SFXMixer, "effects", On ? kSoundOnDb : kOffDb);
    PlayerPrefs::SetInt("Sound", On ? 1 : 0);
    PlayerPrefs::Save();
}

void Setting::Start() {
    if (PlayerPrefs::GetInt("SettingSet", 0) != 0) {
        ChangeSound(PlayerPrefs::GetInt("Sound", 0) != 0);
        ChangeMusic(PlayerPrefs::GetInt("Music", 0) != 0);
    } else {
        ChangeSound(mSound);
        ChangeMusic(mMusic);
        // Written after both switches, so the marker is set once both keys have been stored.
        PlayerPrefs::SetInt("SettingSet", 1);
        PlayerPrefs::Save();
    }
    if (auto* music = MusicManager::Instance()) {
        music->StartMusic();
    } else {
        engine::Log::Debug("background music not started: no music manager in the world");
    }
}
