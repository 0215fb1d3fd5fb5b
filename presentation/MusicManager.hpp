#pragma once
#include "engine/AudioClip.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"

// The background music, looping on the music channel.
class MusicManager : public engine::Behaviour, public engine::Singleton<MusicManager> {
public:
    // Scene setting.
    engine::AudioClip MenuMusic;

    void StartMusic();
    void StartMusic(const engine::AudioClip& clip);
    bool IsStarted() const { return mIsStarted; }

private:
    bool mIsStarted = false;
};
