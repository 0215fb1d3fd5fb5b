/*
 * Checks which clip reaches which audio channel when the sound and music managers are driven
 * directly, by the settings or by the player's coins. The fixture swaps the engine's audio for a
 * recorder, and the tests read its list of channel and clip pairs instead of listening. Managers
 * are built inside the tests that need them, so a test can also leave one out and check what
 * happens without it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Audio.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/SoundManager.hpp"
#include "tests/support/RecordingAudio.hpp"
#include "tests/support/WorldFixture.hpp"

using engine::AudioChannel;
using engine::AudioClip;

namespace {

class SoundManagerTest : public testsupport::WorldTest {
protected:
    // The raw pointer has to be taken before the move, because `owned` is null afterwards. Audio
    // owns the recorder from then on; `audio` is just a view of it for the tests.
    SoundManagerTest() {
        auto owned = std::make_unique<testsupport::RecordingAudio>();
        audio = owned.get();
        engine::Audio::Install(std::move(owned));
    }
    SoundManager& MakeSound() {
        return world().CreateObject("SoundManager").AddComponentWith<SoundManager>([](SoundManager& s) {
            s.UseDefaultClipNames();
        });
    }
    MusicManager& MakeMusic() {
        return world().CreateObject("MusicManager").AddComponentWith<MusicManager>([](MusicManager& m) {
            m.MenuMusic = AudioClip("music/MenuMusic");
        });
    }
    testsupport::RecordingAudio* audio = nullptr;
};

// One SoundManager serves the whole table, so the record is cleared before each case; a size of 1
// then means this operation played exactly one clip.
TEST_F(SoundManagerTest, EveryNamedOperationPlaysItsClipOnTheEffectsChannel) {
    SoundManager& sound = MakeSound();
    struct Case {
        std::function<void(SoundManager&)> play;
        const char* clip;
    };
    const Case cases[] = {
        {[](SoundManager& s) { s.RegularButtonPlay(); }, "sounds/RegularButtons"},
        {[](SoundManager& s) { s.PlayWindow(); }, "sounds/OpenWindow"},
        {[](SoundManager& s) { s.CoinPlay(true); }, "sounds/CoinDroped"},
        {[](SoundManager& s) { s.CoinPlay(false); }, "sounds/CoinClaimed"},
        {[](SoundManager& s) { s.PlayEndLevel(); }, "sounds/EndLevel"},
        {[](SoundManager& s) { s.PlayRainbowFill(); }, "sounds/FillRainbow"},
        {[](SoundManager& s) { s.PlayProgressNumberChange(); }, "sounds/ProgresCountChange"},
        {[](SoundManager& s) { s.PlayShowNext(); }, "sounds/ShowNextLevel"},
        {[](SoundManager& s) { s.PlayShowReward(); }, "sounds/ShowReward"},
        {[](SoundManager& s) { s.PlayOpenGift(); }, "sounds/ChestOpen"},
        {[](SoundManager& s) { s.Play(s.MatchSound); }, "sounds/MatchSound"},
        {[](SoundManager& s) { s.Play(s.PerkBoldSound); }, "sounds/PerkBoldSound"},
        // Stars: 0 or 1 give the first clip, 3 or more the third.
        {[](SoundManager& s) { s.PlayStars(0); }, "sounds/Starts0"},
        {[](SoundManager& s) { s.PlayStars(1); }, "sounds/Starts0"},
        {[](SoundManager& s) { s.PlayStars(2); }, "sounds/Starts1"},
        {[](SoundManager& s) { s.PlayStars(3); }, "sounds/Starts2"},
        {[](SoundManager& s) { s.PlayStars(7); }, "sounds/Starts2"},
        {[](SoundManager& s) { s.PlayStars(-4); }, "sounds/Starts0"},
    };
    for (const auto& c : cases) {
        // Names the expected clip in a failure, which would otherwise point at the same line for
        // every row.
        SCOPED_TRACE(c.clip);
        audio->played.clear();
        c.play(sound);
        // Must be an ASSERT: with nothing recorded, reading element 0 below would be out of range.
        ASSERT_EQ(audio->played.size(), 1u);
        EXPECT_EQ(audio->played[0], testsupport::RecordingAudio::Played(AudioChannel::Effects, c.clip));
    }
}

TEST_F(SoundManagerTest, AbsentClipsAreSkippedAndEffectsOverlap) {
    SoundManager& sound = MakeSound();
    // A default AudioClip stands for a missing clip. Three stars pick index 2 of Starts, so
    // emptying that slot is what silences PlayStars(3).
    sound.EndLevel = AudioClip();
    sound.Starts[2] = AudioClip();
    sound.PlayEndLevel();
    sound.PlayStars(3);
    EXPECT_TRUE(audio->played.empty());
    sound.Play(sound.FlyCell);
    sound.Play(sound.FlyCell);
    EXPECT_EQ(audio->played.size(), 2u);  // the second does not stop the first
}

TEST_F(SoundManagerTest, TheSettingsStartTheMenuMusicOnTheMusicChannel) {
    MusicManager& music = MakeMusic();
    // Adding the Setting starts nothing by itself; the music begins during the Step that follows,
    // by which time the music manager already exists.
    world().CreateObject("Setting").AddComponent<Setting>();
    EXPECT_FALSE(music.IsStarted());
    Step();
    EXPECT_TRUE(music.IsStarted());
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_EQ(audio->played[0], testsupport::RecordingAudio::Played(AudioChannel::Music, "music/MenuMusic"));

    // Another clip replaces the music, from its start.
    music.StartMusic(AudioClip("music/Other"));
    // Looks at the last entry because the record still holds the menu music from before.
    EXPECT_EQ(audio->played.back().second, "music/Other");
}

TEST_F(SoundManagerTest, WithoutAMusicManagerTheSettingsOnlyNoteIt) {
    world().CreateObject("Setting").AddComponent<Setting>();
    Step();
    EXPECT_TRUE(audio->played.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "no music manager"));
}

TEST_F(SoundManagerTest, AddedCoinsSoundByTheirDropFlag) {
    // The returned reference is not needed: the player reaches the sound manager without being
    // handed it.
    MakeSound();
    Player& player = world().CreateObject("Player").AddComponent<Player>();
    player.AddCoin(10, false);
    player.AddCoin(5, true);
    ASSERT_EQ(audio->played.size(), 2u);
    EXPECT_EQ(audio->played[0].second, "sounds/CoinClaimed");
    EXPECT_EQ(audio->played[1].second, "sounds/CoinDroped");
    // The flag changes the sound and not the amount: 10 + 5 = 15, counted from a new player's 0.
    EXPECT_EQ(player.Coin(), 15);
}

}  // namespace
