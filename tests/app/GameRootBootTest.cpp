#include <gtest/gtest.h>

#include "app/GameRoot.hpp"
#include "engine/Audio.hpp"
#include "engine/Screen.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/ResolutionManager.hpp"
#include "presentation/SoundManager.hpp"
#include "tests/support/RecordingAudio.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

class GameRootBootTest : public testsupport::WorldTest {
protected:
    GameRootBootTest() { ResolutionManager::ResetStaticState(); }
    ~GameRootBootTest() override { ResolutionManager::ResetStaticState(); }
};

TEST_F(GameRootBootTest, TheBootStartsTheMusicAndAppliesTheGraphicsLevel) {
    auto owned = std::make_unique<testsupport::RecordingAudio>();
    auto* audio = owned.get();
    engine::Audio::Install(std::move(owned));
    engine::Screen::SetScreenSize(1080, 2340);

    GameRoot root(clock, wallClock);
    root.Boot();
    ASSERT_NE(SoundManager::Instance(), nullptr);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    ASSERT_NE(ResolutionManager::Instance(), nullptr);
    EXPECT_EQ(engine::Screen::renderWidth(), 1080);
    EXPECT_EQ(prefs().GetInt("Quality", -1), 0);

    clock.Advance(1.0 / 60.0);
    root.world().Step();
    ASSERT_FALSE(audio->played.empty());
    EXPECT_EQ(audio->played.front(),
              testsupport::RecordingAudio::Played(engine::AudioChannel::Music, "music/MenuMusic"));
    // The settings' volumes reached the two channels.
    EXPECT_FLOAT_EQ(audio->ChannelVolumeDb(engine::AudioChannel::Music), -2.0f);
    EXPECT_FLOAT_EQ(audio->ChannelVolumeDb(engine::AudioChannel::Effects), 0.0f);
}

}  // namespace
