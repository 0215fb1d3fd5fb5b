/*
 * Plays a clip by name through the current engine::Audio, and counts music as started only once a
 * clip that is set was given.
 */
#include "presentation/MusicManager.hpp"

#include "engine/Audio.hpp"
#include "engine/Log.hpp"

void MusicManager::StartMusic() { StartMusic(MenuMusic); }

void MusicManager::StartMusic(const engine::AudioClip& clip) {
    if (!clip) {
        engine::Log::Debug("no music clip set; nothing to play");
        return;
    }
    // PlayMusic restarts from the beginning and loops.
    engine::Audio::Current().PlayMusic(clip.name);
    mIsStarted = true;
}
