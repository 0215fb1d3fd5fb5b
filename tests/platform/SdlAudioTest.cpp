/*
 * Checks how decibels become mixer volumes, how asset names become file paths, and what the audio
 * back end does with a dummy driver and with one that cannot open. The device tests choose the
 * driver through an SDL hint, which has to be set before Open. They judge the outcome by the
 * mixer's own volume, the captured log and the dynamic type of the object returned.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <limits>

#include "engine/Audio.hpp"
#include "platform/sdl/AssetPath.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/Volume.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

TEST(MixerVolumeTest, DecibelsMapToTheMixersScale) {
    struct Case {
        float db;
        int volume;
    };
    // The volumes follow 128 * 10^(db / 20), rounded: -6 dB gives 128 * 0.501 = 64.2, so 64, and
    // -40 dB gives 1.28, so 1. Not-a-number counts as silence.
    const Case cases[] = {
        {0.0f, 128}, {-2.0f, 102}, {-6.0f, 64}, {-20.0f, 13}, {-40.0f, 1},
        {-80.0f, 0}, {6.0f, 128},  // louder than full is full
        {-std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        EXPECT_EQ(platform::sdl::MixerVolumeFromDecibels(c.db), c.volume);
    }
}

TEST(AssetPathTest, NamesCannotLeaveTheAssetDirectory) {
    EXPECT_EQ(platform::sdl::AssetFile("/a", "sounds/MatchSound", ".wav"), "/a/sounds/MatchSound.wav");
    for (const char* bad : {"", "/etc/passwd", "../secret", "ui/../../x"}) {
        EXPECT_TRUE(platform::sdl::AssetFile("/a", bad, ".png").empty()) << bad;
    }
}

class SdlAudioTest : public testsupport::WorldTest {};

// The dummy driver stands in for a sound card; clips that do not exist are
// skipped once with a log line, and volumes still reach the mixer.
TEST_F(SdlAudioTest, RunsOnTheDummyDriverAndSkipsMissingClips) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    auto audio = platform::sdl::SdlAudio::Open(std::filesystem::temp_directory_path() / "doranik-no-assets");
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(dynamic_cast<engine::NullAudio*>(audio.get()), nullptr) << "the dummy driver should open";
    audio->SetChannelVolumeDb(engine::AudioChannel::Effects, -6.0f);
    EXPECT_FLOAT_EQ(audio->ChannelVolumeDb(engine::AudioChannel::Effects), -6.0f);
    // A volume of -1 only asks the mixer for its setting and changes nothing.
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    audio->PlayEffect("sounds/MatchSound");
    audio->PlayEffect("sounds/MatchSound");
    audio->PlayMusic("music/MenuMusic");
    std::size_t warnings = 0;
    for (auto& line : log.lines()) warnings += line.text.find("sounds/MatchSound") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
    audio.reset();
}

TEST_F(SdlAudioTest, WithoutASoundDeviceTheGameRunsSilentAfterOneLine) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    auto audio = platform::sdl::SdlAudio::Open("/nonexistent");
    // The hint holds for the whole process, so the dummy driver is put back before an assertion
    // can end the test early.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_NE(dynamic_cast<engine::NullAudio*>(audio.get()), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("runs silent"));
    audio->PlayEffect("sounds/MatchSound");  // harmless
}

}  // namespace
