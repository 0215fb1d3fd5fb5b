/*
 * Hands the names of effect clips to the current engine::Audio and skips clips that are not set.
 * The header's short play methods and PlayStars() all go through Play(), so that one check covers
 * them.
 */
#include "presentation/SoundManager.hpp"

#include <algorithm>
#include <string>

#include "engine/Audio.hpp"

void SoundManager::Play(const AudioClip& audioClip) {
    if (!audioClip) return;
    engine::Audio::Current().PlayEffect(audioClip.name);
}

void SoundManager::PlayStars(int number) {
    // number counts from 1 and the array from 0, so 1 plays Starts[0] and 3 plays Starts[2].
    // Values out of range take the nearest end: 0 plays Starts[0], 5 plays Starts[2].
    Play(Starts[static_cast<std::size_t>(std::clamp(number - 1, 0, 2))]);
}

void SoundManager::UseDefaultClipNames() {
    auto clip = [](const char* field) { return AudioClip(std::string("sounds/") + field); };
    RegularButtons = clip("RegularButtons");
    OpenWindow = clip("OpenWindow");
    CoinDroped = clip("CoinDroped");
    CoinClaimed = clip("CoinClaimed");
    EndLevel = clip("EndLevel");
    FillRainbow = clip("FillRainbow");
    ProgresCountChange = clip("ProgresCountChange");
    ShowNextLevel = clip("ShowNextLevel");
    ShowReward = clip("ShowReward");
    PuzzleSwipe = clip("PuzzleSwipe");
    FlyCell = clip("FlyCell");
    Loss = clip("Loss");
    MatchSound = clip("MatchSound");
    Starts = {clip("Starts0"), clip("Starts1"), clip("Starts2")};
    StarCoin = clip("StarCoin");
    ChestOpen = clip("ChestOpen");
    PerkVideoSound = clip("PerkVideoSound");
    CoveredTile = clip("CoveredTile");
    PerkBoldSound = clip("PerkBoldSound");
}
