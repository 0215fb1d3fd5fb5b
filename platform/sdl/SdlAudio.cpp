/*
 * Plays effects and looping music through SDL_mixer. Open decides once whether there is a device
 * and otherwise hands out the null back end, so callers need no check of their own. Clips are
 * loaded at first use and kept by name, failed ones as null, until the destructor stops playback,
 * frees them and closes the mixer.
 */
#include "platform/sdl/SdlAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/Log.hpp"
#include "platform/sdl/AssetPath.hpp"
#include "platform/sdl/Volume.hpp"

namespace platform::sdl {

using engine::AudioChannel;
using engine::Log;

std::unique_ptr<engine::IAudio> SdlAudio::Open(const std::filesystem::path& assetDir) {
    // SDL_AUDIODRIVER, when set, picks the driver; without a device nothing falls back by itself.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound device (") + SDL_GetError() + "); the game runs silent");
        return std::make_unique<engine::NullAudio>();
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("no sound device (") + Mix_GetError() + "); the game runs silent");
        // The audio subsystem is already up here, so it is taken down again; no SdlAudio exists
        // yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<engine::NullAudio>();
    }
    // Comes before the volumes are set: Mix_Volume(-1) reaches only the channels that exist by
    // then.
    Mix_AllocateChannels(16);
    Log::Info(std::string("sound on ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    auto audio = std::unique_ptr<SdlAudio>(new SdlAudio(assetDir));
    audio->SetChannelVolumeDb(AudioChannel::Effects, 0.0f);
    audio->SetChannelVolumeDb(AudioChannel::Music, 0.0f);
    return audio;
}

// Playback stops before the clips are freed, and the mixer closes after them. The null entries of
// failed clips pass through the free calls without effect.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : mChunks) Mix_FreeChunk(chunk);
    for (auto& [name, music] : mMusic) Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetChannelVolumeDb(AudioChannel channel, float decibels) {
    // Kept in decibels, so ChannelVolumeDb returns the value as given, not the mixer's
    // whole-number step.
    mVolumes[static_cast<std::size_t>(channel)] = decibels;
    int volume = MixerVolumeFromDecibels(decibels);
    if (channel == AudioChannel::Effects) {
        Mix_Volume(-1, volume);
    } else {
        Mix_VolumeMusic(volume);
    }
}

float SdlAudio::ChannelVolumeDb(AudioChannel channel) const { return mVolumes[static_cast<std::size_t>(channel)]; }

std::filesystem::path SdlAudio::ClipPath(std::string_view clip) const {
    return AssetFile(mAssetDir, clip, ".wav");
}

void SdlAudio::ReportMissing(std::string_view clip, const char* why) {
    // insert tells whether the name is new, so a clip gets one line even if it fails both as
    // effect and as music.
    if (mReported.insert(std::string(clip)).second) {
        Log::Warning("sound \"" + std::string(clip) + "\" " + why + "; it stays silent");
    }
}

void SdlAudio::PlayEffect(std::string_view clip) {
    auto it = mChunks.find(clip);
    if (it == mChunks.end()) {
        std::filesystem::path path = ClipPath(clip);
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.string().c_str());
        // A failed load is stored as null too, so loading is tried once per name and not at each
        // play.
        it = mChunks.emplace(std::string(clip), chunk).first;
        if (!chunk) ReportMissing(clip, "cannot be loaded");
    }
    if (!it->second) return;
    // All channels busy is fine: a dropped effect is better than a cut one.
    Mix_PlayChannel(-1, it->second, 0);
}

void SdlAudio::PlayMusic(std::string_view clip) {
    auto it = mMusic.find(clip);
    if (it == mMusic.end()) {
        std::filesystem::path path = ClipPath(clip);
        Mix_Music* music = path.empty() ? nullptr : Mix_LoadMUS(path.string().c_str());
        it = mMusic.emplace(std::string(clip), music).first;
        if (!music) ReportMissing(clip, "cannot be loaded");
    }
    if (!it->second) return;
    Mix_PlayMusic(it->second, -1);
}

void SdlAudio::StopMusic() { Mix_HaltMusic(); }

}  // namespace platform::sdl
