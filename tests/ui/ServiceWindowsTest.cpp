/*
 * Boots the whole game and taps through its settings, credits, rating, update and update-reward
 * windows, checking what is shown, stored and handed to the platform. Addresses never leave the
 * test: an opener installed by the fixture records them and answers as the test wants. The running
 * version and the stored preferences are set before a boot, since together they decide which
 * request or reward appears. Booting a second time over the same preferences plays the part of a
 * restart. One plain test checks the parser of the maker's addresses without a game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameRoot.hpp"
#include "engine/Audio.hpp"
#include "engine/UrlOpener.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "persistence/Player.hpp"
#include "persistence/SecureValue.hpp"
#include "persistence/Setting.hpp"
#include "services/MarketsVersion.hpp"
#include "services/RateUsManager.hpp"
#include "services/UpdateManager.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/MakerPages.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIManager.hpp"

#include "AppInfo.hpp"

using engine::AudioChannel;
using engine::ui::EventSystem;

namespace {

// Ends in a slash, so a window's name can be appended directly.
constexpr const char* kWindows = "GameUI/Windows/";

// The settings, credits, rate-us, update and update-reward windows, tapped as a player does.
class ServiceWindowsTest : public testsupport::BootedGameTest {
protected:
    // The game goes first, while the opener it may call is still in place. The opener's callback
    // holds a pointer to this fixture and the running version is shared by all tests, so both are
    // put back before the fixture is gone.
    ~ServiceWindowsTest() override {
        root.reset();
        engine::UrlOpener::Install(nullptr);
        MarketsVersion::SetRunningVersionForTests(doranik::app_info::kVersion);
    }
    // Every address the game hands the platform; answerWith is what the platform says.
    void CatchAddresses(bool answerWith = true) {
        // Installing again replaces the answer but keeps the addresses already recorded; a test
        // that wants a fresh list clears it itself.
        engine::UrlOpener::Install([this, answerWith](const std::string& url) {
            opened.push_back(url);
            return answerWith;
        });
    }
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    bool TapWindow(const std::string& path) { return Tap(kWindows + path); }
    bool Shown(const std::string& path) {
        auto* node = Node(path);
        // False for a node that is missing as well as for one hidden by itself or by a parent.
        return node && node->activeInHierarchy();
    }
    bool WindowShown(const std::string& window) { return Shown(kWindows + window); }
    std::string TextAt(const std::string& path) {
        auto* node = Node(path);
        auto* text = node ? node->GetComponent<engine::ui::Text>() : nullptr;
        // A missing node or component gives a text with the path in it, so the failed comparison
        // says where it looked instead of crashing.
        return text ? text->text : "<no text at " + path + ">";
    }
    std::string PictureAt(const std::string& path) {
        auto* node = Node(path);
        auto* image = node ? node->GetComponent<engine::ui::Image>() : nullptr;
        return image ? image->picture : "<no image at " + path + ">";
    }
    bool SwitchOn(const std::string& name) {
        auto* node = Node(std::string(kWindows) + "SettingWindow/Frame/" + name);
        auto* toggle = node ? node->GetComponent<engine::ui::Toggle>() : nullptr;
        // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
        // that returns void. The null test below keeps the helper going after a failure.
        EXPECT_NE(toggle, nullptr) << name;
        return toggle && toggle->isOn;
    }
    // The menu's gear, as the player opens the settings.
    void OpenSettings() {
        // A fatal failure in here leaves only this helper, not the test that called it.
        ASSERT_TRUE(Tap("GameUI/Panels/Menu/Setting"));
        Frame();
        ASSERT_TRUE(WindowShown("SettingWindow"));
    }
    static float Volume(AudioChannel channel) { return engine::Audio::Current().ChannelVolumeDb(channel); }

    std::vector<std::string> opened;
};

TEST_F(ServiceWindowsTest, TheAudioSwitchesActAtOnceAndSurviveARestart) {
    Boot(3);
    OpenSettings();
    EXPECT_EQ(TextAt(std::string(kWindows) + "SettingWindow/Frame/Version"), "Ver " + MarketsVersion::RunningVersion());
    ASSERT_TRUE(SwitchOn("Sound"));
    ASSERT_TRUE(SwitchOn("Music"));

    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Sound"));
    EXPECT_FALSE(Setting::Instance()->Sound());
    // Read straight after the tap with no frame in between, so the mixer has to be set by the tap
    // itself.
    EXPECT_EQ(Volume(AudioChannel::Effects), Setting::kOffDb) << "muted at the tap";
    EXPECT_EQ(Volume(AudioChannel::Music), Setting::kMusicOnDb) << "the music goes on";
    EXPECT_EQ(PictureAt(std::string(kWindows) + "SettingWindow/Frame/Sound/Icon"), "ui/icon_sound_off");
    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Music"));
    EXPECT_EQ(Volume(AudioChannel::Music), Setting::kOffDb);
    EXPECT_EQ(PictureAt(std::string(kWindows) + "SettingWindow/Frame/Music/Icon"), "ui/icon_music_off");

    // Closed and opened again, the switches show what was chosen.
    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Close"));
    Frame();
    ASSERT_FALSE(WindowShown("SettingWindow"));
    OpenSettings();
    EXPECT_FALSE(SwitchOn("Sound"));
    EXPECT_FALSE(SwitchOn("Music"));

    // A restart: both still off, on the switches and in the mixers.
    Boot(3);
    // The game has been started anew over the same preferences, so only what was stored can have
    // carried the choice over. The volumes are read before the settings window is opened, since
    // that must not be needed to apply them.
    EXPECT_EQ(Volume(AudioChannel::Effects), Setting::kOffDb);
    EXPECT_EQ(Volume(AudioChannel::Music), Setting::kOffDb);
    OpenSettings();
    EXPECT_FALSE(SwitchOn("Sound"));
    EXPECT_FALSE(SwitchOn("Music"));
    EXPECT_EQ(PictureAt(std::string(kWindows) + "SettingWindow/Frame/Sound/Icon"), "ui/icon_sound_off");
    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Sound"));
    EXPECT_EQ(Volume(AudioChannel::Effects), Setting::kSoundOnDb);
    // The fallback of -1 tells a stored 1 from a value that was never written.
    EXPECT_EQ(prefs().GetInt("Sound", -1), 1);
}

TEST_F(ServiceWindowsTest, TheLinksRatingAndCreditsOpenWhatTheySay) {
    Boot(3);
    CatchAddresses();
    OpenSettings();
    for (const char* link : {"Instagram", "Telegram", "WebSite"}) {
        ASSERT_TRUE(TapWindow(std::string("SettingWindow/Frame/Links/") + link)) << link;
    }
    // The addresses the maker wrote in the content.
    const MakerPages pages = MakerPages::LoadFile(GameRoot::DefaultContentDirectory() / "maker_pages.json");
    ASSERT_TRUE(pages.ok()) << pages.error;
    // The expected addresses are read from the content file, so changing them there needs no
    // change here. Their order is that of the taps in the loop above.
    EXPECT_EQ(opened, (std::vector<std::string>{pages.Instagram, pages.Telegram, pages.WebSite}));
    EXPECT_TRUE(Notices().empty());

    // The rating opens the market's page and is kept for this version.
    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Rate"));
    // Three links and the market page. Fatal, because the fourth entry is read next.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_TRUE(opened[3].starts_with("bazaar://") || opened[3].starts_with("myket://")) << opened[3];
    // The fallback "n" is no version, so the comparison fails if nothing was stored.
    EXPECT_EQ(prefs().GetString("rate", "n"), MarketsVersion::RunningVersion());
    EXPECT_TRUE(RateUsManager::Instance()->IsRated());

    // The credits come over the settings, and going back leaves the settings open.
    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Credits"));
    Frame();
    ASSERT_TRUE(WindowShown("CastWindow"));
    EXPECT_EQ(TextAt(std::string(kWindows) + "CastWindow/Frame/Library_fribidi"), Strings::Get("cast.libraries.fribidi"));
    ASSERT_TRUE(TapWindow("CastWindow/Frame/Back"));
    EXPECT_FALSE(WindowShown("CastWindow"));
    EXPECT_TRUE(WindowShown("SettingWindow"));

    // A page the platform cannot open tells the player, rather than doing nothing.
    CatchAddresses(false);
    ASSERT_TRUE(TapWindow("SettingWindow/Frame/Links/Telegram"));
    Frame();
    // The list was empty after the earlier taps, so exactly one notice is due, from the link the
    // platform turned down.
    EXPECT_EQ(Notices(), std::vector<std::string>{Strings::Get("alert.link_failed")});
}

TEST(MakerPagesFile, OnlyAddressesTheOpenerOpensAreAccepted) {
    const std::string good = R"({"instagram": "https://i.example/m", "telegram": "https://t.example/m", "website": "http://m.example/"})";
    const MakerPages pages = MakerPages::Parse(good);
    ASSERT_TRUE(pages.ok()) << pages.error;
    EXPECT_EQ(pages.Instagram, "https://i.example/m");
    EXPECT_EQ(pages.Telegram, "https://t.example/m");
    EXPECT_EQ(pages.WebSite, "http://m.example/");
    // The first six each change one thing in the good text: an address missing, a number for a
    // text, two schemes that are not accepted, a space within an address, and a member given
    // twice. The last two are an array at the top and a text that breaks off.
    for (const char* bad : {
             R"({"instagram": "https://i.example/m", "telegram": "https://t.example/m"})",
             R"({"instagram": "https://i.example/m", "telegram": "https://t.example/m", "website": 7})",
             R"({"instagram": "file:///etc/passwd", "telegram": "https://t.example/m", "website": "http://m.example/"})",
             R"({"instagram": "https://i.example/m", "telegram": "javascript:open", "website": "http://m.example/"})",
             R"({"instagram": "https://i.example/m", "telegram": "https://t.example/m", "website": "https://a b/"})",
             R"({"instagram": "https://i.example/m", "instagram": "https://x.example/", "telegram": "https://t.example/m", "website": "http://m.example/"})",
             R"(["https://i.example/m"])",
             "{",
         }) {
        const MakerPages refused = MakerPages::Parse(bad);
        EXPECT_FALSE(refused.ok()) << bad;
        // Refusal covers the whole file: two good addresses beside a bad one are dropped as well,
        // so no caller works with half a set.
        EXPECT_TRUE(refused.Instagram.empty() && refused.Telegram.empty() && refused.WebSite.empty()) << bad;
    }
}

TEST_F(ServiceWindowsTest, TheRatingRequestSpeaksToAFirstTimerAndAfterAnUpdate) {
    // Set before the boot, so the game runs as this version from its start.
    MarketsVersion::SetRunningVersionForTests("1.2");
    Boot(3);
    CatchAddresses();
    RateUsManager::Instance()->CheckRateUs();
    Frame();
    ASSERT_TRUE(WindowShown("RateUsWindow"));
    // No rating is stored yet, which is what selects the first-time wording.
    EXPECT_TRUE(Shown(std::string(kWindows) + "RateUsWindow/Frame/FirstTime"));
    EXPECT_FALSE(Shown(std::string(kWindows) + "RateUsWindow/Frame/NewVersion"));
    EXPECT_EQ(TextAt(std::string(kWindows) + "RateUsWindow/Frame/Rate/Label"), "راي ميدهم");
    ASSERT_TRUE(TapWindow("RateUsWindow/Frame/Rate"));
    EXPECT_FALSE(WindowShown("RateUsWindow"));
    EXPECT_EQ(opened.size(), 1u) << "the market page";
    EXPECT_EQ(prefs().GetString("rate", "n"), "1.2");

    // The stored rating is for 1.2 and the game now runs as 1.3; that difference selects the
    // wording for a new version.
    MarketsVersion::SetRunningVersionForTests("1.3");
    Boot(3);
    CatchAddresses();
    // The market page opened under 1.2 is still in the list and would hide whether Later opens
    // anything.
    opened.clear();
    RateUsManager::Instance()->CheckRateUs();
    Frame();
    EXPECT_FALSE(Shown(std::string(kWindows) + "RateUsWindow/Frame/FirstTime"));
    EXPECT_TRUE(Shown(std::string(kWindows) + "RateUsWindow/Frame/NewVersion"));
    EXPECT_EQ(TextAt(std::string(kWindows) + "RateUsWindow/Frame/Rate/Label"), "نظر دادن");
    // Later declines: nothing opened, nothing recorded.
    ASSERT_TRUE(TapWindow("RateUsWindow/Frame/Later"));
    EXPECT_FALSE(WindowShown("RateUsWindow"));
    EXPECT_TRUE(opened.empty());
    // Still the version that was rated, not the 1.3 that was declined.
    EXPECT_EQ(prefs().GetString("rate", "n"), "1.2");
}

TEST_F(ServiceWindowsTest, TheUpdateWindowShowsItsGiftAndRecordsTheVersionItSendsThePlayerFrom) {
    MarketsVersion::SetRunningVersionForTests("1.2");
    Boot(3);
    CatchAddresses();
    UIManager::Instance()->OpenUpdateWindow();
    Frame();
    const std::string window = "UIManager/UpdateWindow";
    ASSERT_TRUE(Shown(window));
    // Taken from the manager, so the window is compared with the reward it is meant to show and
    // not with a fixed amount.
    const Reward gift = UpdateManager::Instance()->GetReward();
    EXPECT_TRUE(Shown(window + "/Frame/GiftBox/Select")) << "shown as the chosen box";
    EXPECT_TRUE(Shown(window + "/Frame/GiftBox/Shut"));
    EXPECT_FALSE(Shown(window + "/Frame/GiftBox/Opened"));
    EXPECT_EQ(TextAt(window + "/Frame/GiftBox/Content/Amount"), std::to_string(gift.Amount));
    EXPECT_EQ(PictureAt(window + "/Frame/GiftBox/Content/Icon"), gift.Icon(false));

    ASSERT_TRUE(Tap(window + "/Frame/Update"));
    EXPECT_FALSE(Shown(window));
    // The version being left is what is stored, so that a later start under another version can
    // tell that the player did update. The next test begins from exactly this value.
    EXPECT_EQ(prefs().GetString(UpdateManager::kLastVersionKey, ""), "1.2");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("bazaar://") || opened[0].starts_with("myket://")) << opened[0];
}

TEST_F(ServiceWindowsTest, TheUpdateRewardWindowClosesOnlyAfterItsRewardHasShown) {
    // The player went to update from 1.2 and starts 1.3, holding a wheel ticket: 100 coins wait.
    prefs().SetString(UpdateManager::kLastVersionKey, "1.2");
    MarketsVersion::SetRunningVersionForTests("1.3");
    prefs().SetInt("play", 4);
    MarkDailyRewardTaken();
    prefs().SetInt("unlock", 3);
    // The ticket count is kept encrypted, unlike the plain numbers around it, so it has to be
    // written in that form to be read back as 1.
    prefs().SetInt("WheelTicket", SecureInt::Encrypt(1));
    StartRoot();
    ASSERT_TRUE(RunStartup(900));
    Seconds(2.5);
    // The menu opens it by itself once its buttons are in.
    ASSERT_TRUE(WindowShown("UpdateRewardWindow"));
    EXPECT_EQ(TextAt(std::string(kWindows) + "UpdateRewardWindow/Frame/GiftBox/Content/Amount"), "100");
    // The balance before the claim; the later checks compare with it, so the coins the player
    // starts with do not matter.
    const int coins = Player::Instance()->Coin();

    ASSERT_TRUE(TapWindow("UpdateRewardWindow/Frame/Claim"));
    // The coins are added and the pending reward is cleared at the tap, before anything is
    // animated, so the later steps only show what has been granted already.
    EXPECT_EQ(Player::Instance()->Coin(), coins + 100);
    EXPECT_FALSE(UpdateManager::Instance()->UpdateReward());
    EXPECT_FALSE(Shown(std::string(kWindows) + "UpdateRewardWindow/Frame/Claim"));
    // Taps are held off from the claim until the box has opened: half a second in the box is open,
    // and by 1.1 seconds the overlay is down.
    EXPECT_TRUE(GUIManager::Instance()->LockOverlayShown());
    Seconds(0.5);
    EXPECT_TRUE(Shown(std::string(kWindows) + "UpdateRewardWindow/Frame/GiftBox/Opened"));
    Seconds(0.6);
    EXPECT_FALSE(GUIManager::Instance()->LockOverlayShown());
    auto* overlay = UIBigReward::Instance();
    ASSERT_NE(overlay, nullptr);
    // Held open for as long as the big reward is on screen.
    int frames = 0;
    // The limit of 600 frames keeps a reward that never ends from hanging the test; the check
    // after the loop then fails instead.
    while (overlay->InProgress() && frames < 60 * 10) {
        EXPECT_TRUE(WindowShown("UpdateRewardWindow")) << "closed while its reward still showed";
        Frame();
        ++frames;
    }
    ASSERT_FALSE(overlay->InProgress());
    // Makes sure the loop really ran for a while. Had the big reward been over at once, the window
    // would not have been seen waiting for it.
    EXPECT_GT(frames, 30);
    Seconds(0.3);
    EXPECT_FALSE(WindowShown("UpdateRewardWindow"));
    // The display has finished and the window has closed, and neither may have paid the reward out
    // again.
    EXPECT_EQ(Player::Instance()->Coin(), coins + 100) << "granted once";

    // Claimed and recorded: the next start thanks no more.
    Boot(3);
    EXPECT_FALSE(WindowShown("UpdateRewardWindow"));
    EXPECT_FALSE(UpdateManager::Instance()->UpdateReward());
}

}  // namespace
