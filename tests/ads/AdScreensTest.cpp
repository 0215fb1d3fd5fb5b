/*
 * Plays the ad features in the whole game, from the startup through menus and levels, and looks at
 * what the player would see. Boot writes the saved progress and starts the game, Start enters a
 * level, and the tests then run frames, tap interface nodes by path and wait for others to appear.
 * Frames count as sixtieths of a second, so the waits are given in game time and must outlast the
 * networks' half-second answers and five-second videos.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.hpp"
#include "ads/UiPromotion.hpp"
#include "app/SimAdScreen.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIBigReward.hpp"

using engine::ui::EventSystem;
using engine::ui::FindPath;

namespace {

constexpr const char* kVideoWindow = "GameUI/Windows/VideoWindow";
constexpr const char* kPromotion = "GameUI/Panels/Game/Promotion";
constexpr const char* kPlayback = "AdPlayback/Video";

// The real game, with the simulated networks' defaults (every request filled
// half a second later, five-second videos), past the menu into a level.
class AdScreensTest : public testsupport::RootTest {
public:
    // The preferences must be written before StartRoot, because the game loads its progress from
    // them. Marking the lessons as done keeps tutorials from getting in the way of the taps. These
    // helpers return void because the ASSERT macros need it, and a failed ASSERT leaves the
    // helper, not the calling test.
    void Boot(int unlocked, int coins) {
        prefs().SetInt("play", 4);
        prefs().SetInt("unlock", unlocked);
        prefs().SetInt("coin", coins);
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            prefs().SetInt(lesson, 1);
        }
        StartRoot();
        ASSERT_TRUE(RunStartup(900));
        play = GamePlayManager::Instance();
        ASSERT_NE(play, nullptr);
    }
    void Start(int level) {
        LevelManager::Instance()->LoadLevel(level);
        play->StartTheGame();
        Seconds(1.5);
        ASSERT_EQ(play->GameState(), StateOfGame::Game);
    }
    void Seconds(double s) {
        // The added 0.5 rounds to the nearest frame; a product such as 0.3 * 60 could otherwise
        // fall just below 18 and lose one.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) Frame();
    }
    // Frames until the node at path is shown (true) or the time is up.
    bool WaitShown(const std::string& path, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (Shown(path)) return true;
            Frame();
        }
        // One more look after the last frame, so a node that appears in it still counts.
        return Shown(path);
    }
    bool Shown(const std::string& path) {
        auto* node = FindPath(game(), path);
        // A node that does not exist and one hidden by a parent both count as not shown.
        return node && node->activeInHierarchy();
    }
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    GamePlayManager* play = nullptr;
};

// Follows one free charge from the idle hint to the reward. Zero coins matter, since a player who
// could pay would not be offered a video, and level 41 is where the perks are open. The charge
// count is read before the tap, checked again while the video plays and once more after closing,
// to show that nothing is paid early.
TEST_F(AdScreensTest, AFreePerkIsEarnedThroughTheVideoWindowAndTheVideoItOffers) {
    Boot(41, 0);
    Start(41);
    // An idle player is pointed at a perk; with no coins for it, the perk offers a video.
    std::string offering;
    // 60 * 60 frames are one minute of play, which gives the idle pointer time to settle on a
    // perk.
    for (int i = 0; i < 60 * 60 && offering.empty(); ++i) {
        Frame();
        for (const char* perk : {"Hint", "Shuffle", "Undo"}) {
            const std::string path = std::string("GameUI/Panels/Game/Perks/") + perk;
            if (Shown(path + "/Face/Video")) offering = perk;
        }
    }
    ASSERT_FALSE(offering.empty()) << "no perk offered a video within a minute of idling";
    const PerksType type = offering == "Hint" ? PerksType::Hint : offering == "Shuffle" ? PerksType::Shuffle : PerksType::Undo;
    Perk* perk = PerkManager::Instance()->GetPerkWithType(type);
    const int charges = perk->ChargeCount();

    ASSERT_TRUE(Tap("GameUI/Panels/Game/Perks/" + offering));
    ASSERT_TRUE(WaitShown(kVideoWindow, 1.0));
    Seconds(0.3);
    EXPECT_EQ(play->GameState(), StateOfGame::Pause) << "the level waits behind the offer";

    ASSERT_TRUE(Tap(std::string(kVideoWindow) + "/Frame/Watch"));
    Seconds(0.2);
    EXPECT_FALSE(Shown(kVideoWindow));
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    ASSERT_TRUE(WaitShown(kPlayback, 1.0)) << "the video plays over the game";
    EXPECT_FALSE(Shown(std::string(kPlayback) + "/Close")) << "no way out before the reward";
    EXPECT_FALSE(Tap(std::string(kPlayback) + "/Close"));
    EXPECT_EQ(perk->ChargeCount(), charges);

    // Six seconds leave one to spare over the five-second video, after which the close control
    // appears.
    ASSERT_TRUE(WaitShown(std::string(kPlayback) + "/Close", 6.0));
    ASSERT_TRUE(Tap(std::string(kPlayback) + "/Close"));
    Seconds(0.2);
    EXPECT_FALSE(Shown(kPlayback));
    EXPECT_EQ(perk->ChargeCount(), charges + 1);
    EXPECT_TRUE(UIBigReward::Instance()->InProgress()) << "the charge is shown as a big reward";
}

// Opens and closes the video window over a running and over a paused level. The window must
// restore the state it found; one that simply set Game on closing would pass the first row and
// fail the second.
TEST_F(AdScreensTest, TheVideoWindowGivesBackTheStateOfPlayItFound) {
    Boot(10, 0);
    Start(10);
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they fit a plain function pointer, and the test comes in
        // as a parameter. Calling helpers through that base reference needs them to be public in
        // the fixture.
        void (*before)(AdScreensTest&);
        StateOfGame whileOpen, afterClose;
    };
    const Case cases[] = {
        {"a running level", [](AdScreensTest&) {}, StateOfGame::Pause, StateOfGame::Game},
        {"a level paused under the pause window",
         [](AdScreensTest& t) {
             ASSERT_TRUE(t.Tap("GameUI/Header/Pause"));
             t.Seconds(0.5);
         },
         StateOfGame::Pause, StateOfGame::Pause},
    };
    // The order of the rows counts: the second leaves the level paused, and the code after the
    // loop relies on that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(*this);
        GUIManager::Instance()->OpenVideoWindow(Reward(RewardType::Coin, 20), 0.0f);
        ASSERT_TRUE(WaitShown(kVideoWindow, 0.5));
        EXPECT_EQ(play->GameState(), c.whileOpen);
        ASSERT_TRUE(Tap(std::string(kVideoWindow) + "/Frame/Close"));
        Seconds(0.3);
        EXPECT_FALSE(Shown(kVideoWindow));
        EXPECT_EQ(play->GameState(), c.afterClose);
    }
    // The pause window still holds the level; its own button resumes it.
    ASSERT_TRUE(Tap("GameUI/Windows/PauseWindow/Frame/BackToGame"));
    Seconds(0.5);
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
}

TEST_F(AdScreensTest, ThePromotionButtonComesWithANativeAdAndGoesWhenTheAdIsUsed) {
    Boot(41, 100);
    Start(41);
    // The panel asked for a native ad as it opened; the first network answers half a second later.
    ASSERT_TRUE(WaitShown(kPromotion, 2.0));
    auto* button = FindPath(game(), kPromotion)->GetComponent<UiPromotion>();
    // Holding an ad is checked apart from being visible, because the steps below look at the
    // button while its panel is closed.
    ASSERT_TRUE(button->native().has_value());

    // Leaving the level lets go of the ad the button holds.
    ASSERT_TRUE(Tap("GameUI/Header/Pause"));
    Seconds(0.5);
    ASSERT_TRUE(Tap("GameUI/Windows/PauseWindow/Frame/Home"));
    Seconds(2.5);
    ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
    EXPECT_FALSE(button->native().has_value());

    // Back in a level, an ad still ready shows at once.
    ASSERT_TRUE(Tap("GameUI/Panels/Menu/Level"));
    ASSERT_TRUE(WaitShown(kPromotion, 2.0));
    ASSERT_TRUE(button->native().has_value());
    // A copy, because the button lets go of its ad once it is used and the comparison comes after
    // that.
    const auto shownAd = *button->native();

    ASSERT_TRUE(Tap(kPromotion));
    ASSERT_TRUE(WaitShown("GameUI/Windows/PromotionWindow", 0.5));
    ASSERT_TRUE(Tap("GameUI/Windows/PromotionWindow/Frame/CallToAction"));
    Seconds(0.5);
    EXPECT_FALSE(Shown("GameUI/Windows/PromotionWindow"));
    EXPECT_FALSE(Shown(kPromotion)) << "the ad is used up";
    EXPECT_FALSE(button->native().has_value());
    const auto next = AdManager::GetNativeBanner(AdZoneType::NativeBanner);
    // Another ad may have loaded in the meantime, so having none and having a different one are
    // both right.
    EXPECT_TRUE(!next || !next->SameAd(shownAd)) << "a used ad is no longer ready";
}

// Destroys the overlay in the middle of a video, then plays a second one with no overlay from the
// start. Both must end by themselves and pay once, or the game would wait forever for a close
// button that is gone.
TEST_F(AdScreensTest, AVideoWhoseOverlayGoesStillEndsAndPays) {
    Boot(10, 0);
    // Asked for as the game itself would, from inside its world.
    game().MakeCurrent();
    AdManager::PrepareAdd(AdZoneType::FreeCoin);
    Seconds(1.0);
    ASSERT_TRUE(AdManager::AdVideoAvailable(AdZoneType::FreeCoin));
    int paid = 0, failed = 0;
    // Repeated because frames have run since the last call, and the static AdManager calls have to
    // act in the game's world.
    game().MakeCurrent();
    AdManager::ShowAdd(AdZoneType::FreeCoin, [&] { ++paid; }, [&] { ++failed; });
    ASSERT_TRUE(WaitShown(kPlayback, 1.0));
    game().Destroy(*FindPath(game(), "AdPlayback"));
    // Longer than the five-second video, so its end falls inside the wait even with nothing to
    // tap.
    Seconds(8.0);
    EXPECT_EQ(paid, 1) << "watched to its end, the reward is earned with no close control to tap";
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(AdManager::IsVideoPlaying());

    // With no overlay at all, the next one plays unseen and ends the same way.
    AdManager::PrepareAdd(AdZoneType::FreeCoin);
    Seconds(1.0);
    ASSERT_TRUE(AdManager::AdVideoAvailable(AdZoneType::FreeCoin));
    game().MakeCurrent();
    AdManager::ShowAdd(AdZoneType::FreeCoin, [&] { ++paid; }, [&] { ++failed; });
    Seconds(6.0);
    // The counter runs on from the first video, so 2 means one payment each.
    EXPECT_EQ(paid, 2);
    // Only the second video counts as unseen; the first had its overlay when it began.
    EXPECT_EQ(root->adScreen()->unseen(), 1);
    EXPECT_FALSE(AdManager::IsVideoPlaying());
}

// The same two seconds bring the button at level 41 in the test above, so its absence here comes
// from the low level and not from a short wait.
TEST_F(AdScreensTest, NoPromotionBeforeTheLevelsWithInterstitials) {
    Boot(10, 100);
    Start(10);
    Seconds(2.0);
    EXPECT_FALSE(Shown(kPromotion));
}

}  // namespace
