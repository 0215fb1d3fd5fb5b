#pragma once
#include <array>

#include "engine/AudioClip.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"

// Short effect sounds on the effects channel; they overlap. Absent clips are skipped.
class SoundManager : public engine::Behaviour, public engine::Singleton<SoundManager> {
public:
    using AudioClip = engine::AudioClip;

    // Scene settings, in the order the scene lists them.
    AudioClip RegularButtons;
    AudioClip OpenWindow;
    AudioClip CoinDroped;
    AudioClip CoinClaimed;
    AudioClip EndLevel;
    AudioClip FillRainbow;
    AudioClip ProgresCountChange;
    AudioClip ShowNextLevel;
    AudioClip ShowReward;
    AudioClip PuzzleSwipe;
    AudioClip FlyCell;
    AudioClip Loss;
    AudioClip MatchSound;
    std::array<AudioClip, 3> Starts;
    AudioClip StarCoin;
    AudioClip ChestOpen;
    AudioClip PerkVideoSound;
    AudioClip PerkBoldSound;
    AudioClip CoveredTile;

    void Play(const AudioClip& audioClip);
    void RegularButtonPlay() { Play(RegularButtons); }
    void PlayWindow() { Play(OpenWindow); }
    void CoinPlay(bool isDrop) { Play(isDrop ? CoinDroped : CoinClaimed); }
    void PlayEndLevel() { Play(EndLevel); }
    void PlayRainbowFill() { Play(FillRainbow); }
    void PlayProgressNumberChange() { Play(ProgresCountChange); }
    void PlayShowNext() { Play(ShowNextLevel); }
    void PlayShowReward() { Play(ShowReward); }
    void PlayStars(int number);
    void PlayOpenGift() { Play(ChestOpen); }

    // Every clip named after its field under sounds/ ("sounds/MatchSound", "sounds/Starts0").
    void UseDefaultClipNames();
};
