#pragma once
#include "engine/Audio.hpp"
#include "engine/Object.hpp"

// The two audio switches: applied to the mixers and kept in the preference store.
class Setting : public engine::Behaviour, public engine::Singleton<Setting> {
public:
    static constexpr float kMusicOnDb = -2.0f;
    static constexpr float kSoundOnDb = 0.0f;
    static constexpr float kOffDb = -80.0f;

    // Scene settings.
    engine::AudioMixer* SFXMixer = nullptr;
    engine::AudioMixer* MusicMixer = nullptr;

    bool Music() const { return mMusic; }
    bool Sound() const { return mSound; }
    void ChangeMusic(bool On);
    void ChangeSound(bool On);

protected:
    void Start() override;

private:
    bool mMusic = true;
    bool mSound = true;
};
