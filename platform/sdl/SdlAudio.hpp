#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Audio.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform::sdl {

// Effects play on any free mixer channel, so they overlap; music has the
// mixer's music stream to itself and loops. Clips load once, by asset name
// ("sounds/MatchSound" -> <assets>/sounds/MatchSound.wav).
class SdlAudio final : public engine::IAudio {
public:
    // A working device, or the null back end after one log line when there is
    // no sound device (the game then runs silent).
    static std::unique_ptr<engine::IAudio> Open(const std::filesystem::path& assetDir);
    ~SdlAudio() override;

    void SetChannelVolumeDb(engine::AudioChannel channel, float decibels) override;
    float ChannelVolumeDb(engine::AudioChannel channel) const override;
    void PlayEffect(std::string_view clip) override;
    void PlayMusic(std::string_view clip) override;
    void StopMusic() override;

private:
    explicit SdlAudio(std::filesystem::path assetDir) : mAssetDir(std::move(assetDir)) {}
    std::filesystem::path ClipPath(std::string_view clip) const;
    void ReportMissing(std::string_view clip, const char* why);

    std::filesystem::path mAssetDir;
    std::array<float, 2> mVolumes{0.0f, 0.0f};
    std::map<std::string, Mix_Chunk*, std::less<>> mChunks;
    std::map<std::string, Mix_Music*, std::less<>> mMusic;
    std::set<std::string, std::less<>> mReported;
};

}  // namespace platform::sdl
