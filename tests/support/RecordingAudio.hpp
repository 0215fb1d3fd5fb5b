/*
 * Makes no sound and instead adds each effect or music request to one list, in call order, so a
 * test can check both what was played and what came first.
 */
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.hpp"

namespace testsupport {

// Remembers what was played on which channel.
class RecordingAudio final : public engine::IAudio {
public:
    using Played = std::pair<engine::AudioChannel, std::string>;
    std::vector<Played> played;
    // Counts calls, including those made with no music playing; stops do not appear in the list.
    int musicStops = 0;

    void SetChannelVolumeDb(engine::AudioChannel channel, float decibels) override {
        mVolumes[static_cast<std::size_t>(channel)] = decibels;
    }
    float ChannelVolumeDb(engine::AudioChannel channel) const override {
        return mVolumes[static_cast<std::size_t>(channel)];
    }
    void PlayEffect(std::string_view clip) override { played.emplace_back(engine::AudioChannel::Effects, clip); }
    void PlayMusic(std::string_view clip) override { played.emplace_back(engine::AudioChannel::Music, clip); }
    void StopMusic() override { ++musicStops; }

private:
    // Indexed by the channel's numeric value, so only 0 and 1 fit.
    std::array<float, 2> mVolumes{0.0f, 0.0f};
};

}  // namespace testsupport
