/*
 * Checks the masked number types, the player's coins and unlocked level, and the sound settings,
 * each down to the preference keys they leave behind. Player tests call Load() directly and
 * without frames, while a Setting does its work in the first frame, so those tests step once
 * before looking. Stored values are planted in prefs() before the object loads them, and static
 * Player events are observed through subscriptions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "core/GameRules.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/SecureValue.hpp"
#include "persistence/StoredValueRules.hpp"
#include "persistence/Setting.hpp"
#include "tests/support/WorldFixture.hpp"

using engine::AudioChannel;

namespace {

TEST(SecureValueTest, MasksAreTheirOwnInverse) {
    // Both ends of the int range are included, so masking has to work for every bit and the sign.
    // Zero is left out of the second check, which says nothing about its masked form.
    for (int v : {0, 1, -1, 42, 2120, -50, INT_MAX, INT_MIN}) {
        EXPECT_EQ(SecureInt::Decrypt(SecureInt::Encrypt(v)), v) << v;
        if (v != 0) {
            EXPECT_NE(SecureInt::Encrypt(v), v) << "a masked value must not show the plain one";
        }
    }
    // Zero and One are constants already in masked form: they are decrypted before use and must
    // not be encrypted again.
    EXPECT_EQ(SecureInt::Decrypt(SecureInt::Zero), 0);
    EXPECT_EQ(SecureInt::Decrypt(SecureInt::One), 1);
    for (float f : {0.0f, 0.1f, 1.5f, -3.25f, 12345.678f, 1e-4f}) {
        // Compared exactly and not within a tolerance, because masking must bring back the same
        // float and not a close one.
        EXPECT_EQ(SecureFloat::Decrypt(SecureFloat::Encrypt(f)), f) << f;
    }
    EXPECT_EQ(SecureFloat::Decrypt(SecureFloat::Zero), 0.0f);
}

class PlayerTest : public testsupport::WorldTest {
protected:
    // Load() counts as a start of the game and reads the stored values, so a test that needs
    // particular ones must put them in prefs() before calling this.
    Player& MakePlayer() {
        auto& object = world().CreateObject("Player");
        Player& player = object.AddComponent<Player>();
        player.Load();
        return player;
    }
};

TEST_F(PlayerTest, PayRefusesMoreThanTheBalance) {
    Player& player = MakePlayer();
    player.AddCoin(100, false);
    // A refused payment takes nothing, not even a part: 101 from 100 leaves 100. Paying the exact
    // balance is allowed and leaves 0.
    EXPECT_FALSE(player.Pay(101));
    EXPECT_EQ(player.Coin(), 100);
    EXPECT_TRUE(player.Pay(100));
    EXPECT_EQ(player.Coin(), 0);
    EXPECT_EQ(prefs().GetInt("coin"), 0) << "every change is saved at once";
}

TEST_F(PlayerTest, CoinEventsCarryNewThenOldBalance) {
    Player& player = MakePlayer();
    std::vector<std::tuple<int, int, bool, int>> seen;
    auto token = Player::OnCoinChanged.Subscribe([&](int current, int last, bool dropped) {
        // The fourth element reads the balance from inside the handler, which proves that the new
        // balance is in place before the event is raised.
        seen.emplace_back(current, last, dropped, Player::Instance()->Coin());
    });
    player.AddCoin(30, false);
    player.AddCoinWithDrop(20, {1, 2, 0});
    player.Pay(45);
    // Amounts of zero or less raise no event, so six calls give three entries: 0 to 30, 30 to 50
    // and 50 to 5.
    player.AddCoin(0, false);
    player.AddCoinWithDrop(0, {});
    player.AddCoinWithDrop(-5, {});
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool, int>>{
                        {30, 0, false, 30}, {50, 30, true, 50}, {5, 50, false, 5}}));
}

TEST_F(PlayerTest, BalanceStopsAtTheMostASavedBalanceHolds) {
    Player& player = MakePlayer();
    player.SetCoin(StoredValueRules::kMaxCoin - 5);
    player.AddCoin(100, false);
    EXPECT_EQ(player.Coin(), StoredValueRules::kMaxCoin);
    // Here a plain int sum would overflow, so the limit has to be applied without first computing
    // INT_MAX - 5 + 100 as an int.
    player.SetCoin(INT_MAX - 5);
    player.AddCoin(100, false);
    EXPECT_EQ(player.Coin(), StoredValueRules::kMaxCoin);
    player.Save();
    // A second Player reads what the first one saved, which shows that loading does not cut the
    // highest balance any further.
    Player reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.Coin(), StoredValueRules::kMaxCoin) << "what was earned loads back as it was";
}

TEST_F(PlayerTest, UnlockKeepsTheHighestButAnnouncesWhatWasAsked) {
    Player& player = MakePlayer();
    player.ChangeUnlockLevel(8);
    std::vector<int> announced;
    auto token = Player::OnLevelUnlocked.Subscribe([&](int level) { announced.push_back(level); });
    // Asking for 5 after 8 changes neither the level nor the stored value, but listeners are still
    // told 5. They must not take the announced number for the highest level.
    player.ChangeUnlockLevel(5);
    EXPECT_EQ(player.UnlockedLevel(), 8);
    EXPECT_EQ(announced, (std::vector<int>{5}));
    EXPECT_EQ(prefs().GetInt("unlock"), 8);
    EXPECT_FALSE(player.IsMaxLevel());
    player.ChangeUnlockLevel(GameRules::kMaxLevel);
    EXPECT_TRUE(player.IsMaxLevel());
}

TEST_F(PlayerTest, LoadRepairsDamagedValues) {
    struct Case {
        int storedCoin;
        int storedUnlock;
        int coin;
        int unlock;
    };
    // A negative balance is none: as its absolute value it turned -2147483648
    // into the largest balance there is.
    for (Case c : {Case{-50, 0, 0, 1}, Case{-500, 1, 0, 1}, Case{INT_MIN, -7, 0, 1},
                   Case{INT_MAX, 99999, StoredValueRules::kMaxCoin, GameRules::kMaxLevel}, Case{7, 12, 7, 12}}) {
        // Written straight to the store, past the limits Player applies. An unlock of 0 or -7
        // loads as 1, 99999 loads as the highest level, and the valid pair 7 and 12 is left alone.
        prefs().SetInt("coin", c.storedCoin);
        prefs().SetInt("unlock", c.storedUnlock);
        Player player;
        player.Load();
        EXPECT_EQ(player.Coin(), c.coin) << c.storedCoin;
        EXPECT_EQ(player.UnlockedLevel(), c.unlock) << c.storedUnlock;
    }
}

TEST_F(PlayerTest, SavesItsFourKeysAndCountsStarts) {
    // Four earlier starts are stored, and the load in MakePlayer() makes this the fifth.
    prefs().SetInt("play", 4);
    Player& player = MakePlayer();
    EXPECT_EQ(player.NumberOfPlay(), 5);
    player.SetNoAds(true);
    // Unlike a change of coins, SetNoAds alone writes nothing; the flag waits for Save().
    EXPECT_FALSE(prefs().HasKey("NoAds")) << "the flag reaches the store with the next save";
    player.Save();
    EXPECT_EQ(prefs().GetInt("NoAds"), 1);
    EXPECT_EQ(prefs().GetInt("play"), 5);
    EXPECT_EQ(prefs().GetInt("coin"), 0);
    EXPECT_EQ(prefs().GetInt("unlock"), 1);
}

class SettingTest : public testsupport::WorldTest {
protected:
    Setting& MakeSetting() {
        // The mixers are assigned while the component is being added, so they are in place when
        // the first frame applies the volumes.
        return world().CreateObject("Setting").AddComponentWith<Setting>([this](Setting& s) {
            s.SFXMixer = &sfx;
            s.MusicMixer = &music;
        });
    }
    float Volume(AudioChannel channel) { return engine::Audio::Current().ChannelVolumeDb(channel); }
    engine::AudioMixer sfx{"SFX", AudioChannel::Effects};
    engine::AudioMixer music{"Music", AudioChannel::Music};
};

TEST_F(SettingTest, FirstStartTurnsBothOnAndRemembersIt) {
    // Starts the music channel at a level the setting does not use, so the -2 dB below can only
    // come from the setting itself.
    engine::Audio::Current().SetChannelVolumeDb(AudioChannel::Music, 5.0f);
    Setting& setting = MakeSetting();
    Step();
    EXPECT_TRUE(setting.Sound());
    EXPECT_TRUE(setting.Music());
    EXPECT_FLOAT_EQ(Volume(AudioChannel::Music), -2.0f);
    EXPECT_FLOAT_EQ(Volume(AudioChannel::Effects), 0.0f);
    // SettingSet marks that the switches have been stored once. Without it, a first start could
    // not be told from a player who turned both off.
    for (const char* key : {"SettingSet", "Sound", "Music"}) EXPECT_EQ(prefs().GetInt(key), 1) << key;
    EXPECT_EQ(prefs().PendingChangeCount(), 0u) << "written to disk";
}

TEST_F(SettingTest, StoredSwitchesWinAndChangesPersist) {
    // With this marker present the stored switches are used instead of both being turned on.
    prefs().SetInt("SettingSet", 1);
    prefs().SetInt("Sound", 0);
    prefs().SetInt("Music", 1);
    Setting& setting = MakeSetting();
    Step();
    EXPECT_FALSE(setting.Sound());
    EXPECT_FLOAT_EQ(Volume(AudioChannel::Effects), -80.0f);
    EXPECT_FLOAT_EQ(Volume(AudioChannel::Music), -2.0f);
    // Takes effect in the same call, with no frame needed: the channel drops to -80 dB, the switch
    // is stored and nothing is left waiting to be written.
    setting.ChangeMusic(false);
    EXPECT_FLOAT_EQ(Volume(AudioChannel::Music), -80.0f);
    EXPECT_EQ(prefs().GetInt("Music"), 0);
    EXPECT_EQ(prefs().PendingChangeCount(), 0u);
}

}  // namespace
