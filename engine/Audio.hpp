#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class AudioChannel { Effects = 0, Music = 1 };

// The sound back end: two channels with a volume in decibels; effects overlap,
// music loops. The null one (no device, tests) plays nothing but remembers volumes.
class IAudio {
public:
    virtual ~IAudio() = default;
    virtual void SetChannelVolumeDb(AudioChannel channel, float decibels) = 0;
    virtual float ChannelVolumeDb(AudioChannel channel) const = 0;
    virtual void PlayEffect(std::string_view clip) = 0;
    virtual void PlayMusic(std::string_view clip) = 0;
    virtual void StopMusic() = 0;
};

class NullAudio final : public IAudio {
public:
    void SetChannelVolumeDb(AudioChannel channel, float decibels) override {
        mVolumes[static_cast<std::size_t>(channel)] = decibels;
    }
    float ChannelVolumeDb(AudioChannel channel) const override { return mVolumes[static_cast<std::size_t>(channel)]; }
    void PlayEffect(std::string_view) override {}
    void PlayMusic(std::string_view) override {}
    void StopMusic() override {}

private:
    std::array<float, 2> mVolumes{0.0f, 0.0f};
};

class Audio {
public:
    static void Install(std::unique_ptr<IAudio> audio);
    // A null back end when none is installed.
    static IAudio& Current();
};

// A mixer asset: a channel with exposed parameters; "Volume" (dB) drives the channel.
class AudioMixer {
public:
    AudioMixer(std::string name, AudioChannel channel) : mName(std::move(name)), mChannel(channel) {}
    const std::string& name() const { return mName; }
    AudioChannel channel() const { return mChannel; }
    // False for a parameter the mixer does not expose.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;

private:
    std::string mName;
    AudioChannel mChannel;
};

}  // namespace engine
