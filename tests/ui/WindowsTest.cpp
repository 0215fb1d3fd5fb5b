/*
 * Builds the game screens with BuildGameScreens and checks that GUIManager opens, fills and closes
 * the right windows. A test calls a GUIManager operation or raises the game-state event, advances
 * frames where needed, and reads the window nodes by path under GameUI/Windows. Setting the time
 * scale to 0 separates what runs on real time, such as the frame pop and the video delay, from the
 * win staging, which waits for game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "ads/NativeBannerInfo.hpp"
#include "app/GameScreens.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/FxManager.hpp"
#include "progression/Custom.hpp"
#include "progression/Reward.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIWindow.hpp"

using engine::ui::EventSystem;
using engine::ui::FindPath;

namespace {

class WindowsTest : public testsupport::WorldTest {
protected:
    WindowsTest() {
        BuildGameScreens(world());
        Step();
        gui = GUIManager::Instance();
    }
    // Despite its name this opens nothing: it reports whether the window's node is active. An
    // unknown path is also recorded as a failure, so a misspelt window can't pass as merely
    // closed.
    bool Open(const std::string& name) {
        auto* node = FindPath(world(), "GameUI/Windows/" + name);
        EXPECT_NE(node, nullptr) << name;
        return node && node->activeSelf();
    }
    GUIManager* gui = nullptr;
};

TEST_F(WindowsTest, EachOpenOperationOpensItsWindowAndItsCloseButtonClosesIt) {
    struct Case {
        std::function<void(GUIManager&)> open;
        const char* window;
    };
    // The strings are node names, not method names, and the spelling can differ:
    // OpenCustomizeWindow goes with CustomiseWindow.
    const Case cases[] = {
        {[](GUIManager& g) { g.OpenShopWindow(); }, "ShopWindow"},
        {[](GUIManager& g) { g.OpenNoAdsWindow(); }, "NoAdsWindow"},
        {[](GUIManager& g) { g.OpenSetting(); }, "SettingWindow"},
        {[](GUIManager& g) { g.OpenCastWindow(); }, "CastWindow"},
        {[](GUIManager& g) { g.OpenRateUs(true); }, "RateUsWindow"},
        {[](GUIManager& g) { g.OpenUpdateRewardWindow(); }, "UpdateRewardWindow"},
        {[](GUIManager& g) { g.OpenPAuseWindow(); }, "PauseWindow"},
        {[](GUIManager& g) { g.OpenBuyGrid(); }, "BuyGrid"},
        {[](GUIManager& g) { g.OpenCustomizeWindow(); }, "CustomiseWindow"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(Open(c.window)) << c.window;
        c.open(*gui);
        EXPECT_TRUE(Open(c.window)) << c.window;
        EXPECT_TRUE(EventSystem::TapPath(world(), std::string("GameUI/Windows/") + c.window + "/Frame/Close"));
        // A window may play its closing (the shop's items go first).
        StepSeconds(0.2);
        EXPECT_FALSE(Open(c.window)) << c.window;
    }
}

TEST_F(WindowsTest, WindowFramePopsInOnRealTimeAndSettlesAtFullSize) {
    engine::Time::SetTimeScale(0.0f);
    gui->OpenNoAdsWindow();
    auto* frame = FindPath(world(), "GameUI/Windows/NoAdsWindow/Frame")->GetComponent<engine::ui::RectTransform>();
    // The windows' shared pop starts at three quarters of the size.
    EXPECT_NEAR(frame->localScale.x, 0.75f, 1e-4);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Step();
        peak = std::max(peak, frame->localScale.x);
    }
    EXPECT_GT(peak, 1.0f) << "a slight overshoot";
    EXPECT_EQ(frame->localScale, (engine::Vector2{1, 1}));
}

TEST_F(WindowsTest, LossOpensTheLossWindowAndAWinIsStagedBeforeTheEndOfLevelWindow) {
    // The event takes the new state first, then the previous one. Raising it directly stands in
    // for playing a level.
    GamePlayManager::OnGameStateChanged.Invoke(StateOfGame::Loss, StateOfGame::Game);
    StepSeconds(1.0);
    EXPECT_TRUE(Open("LossWindow"));

    GamePlayManager::OnGameStateChanged.Invoke(StateOfGame::Complete, StateOfGame::Game);
    EXPECT_TRUE(gui->LockOverlayShown());
    // Game time stands still while paused: the staging waits with it.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.0);
    EXPECT_TRUE(gui->LockOverlayShown());
    EXPECT_FALSE(Open("EndLevel"));
    engine::Time::SetTimeScale(1.0f);
    // Lands inside the staging: 0.35 s of game time is enough for WinStars to start but not for
    // EndLevel to open; the next second completes it.
    StepSeconds(0.35);
    ASSERT_NE(FxManager::Instance(), nullptr);
    // Asserted rather than expected: front() on an empty list is undefined, so the test must stop
    // here.
    ASSERT_FALSE(FxManager::Instance()->controlers().empty());
    EXPECT_EQ(FxManager::Instance()->controlers().front().Name, "WinStars");
    EXPECT_FALSE(Open("EndLevel"));
    StepSeconds(1.0);
    EXPECT_FALSE(gui->LockOverlayShown());
    EXPECT_TRUE(Open("EndLevel"));
}

TEST_F(WindowsTest, WindowsOpenedWithAnArgumentKeepTheLatestOne) {
    auto argumentOf = [&](const std::string& name) {
        return FindPath(world(), "GameUI/Windows/" + name)->GetComponent<UIWindow>();
    };
    BlockFace face;
    BoardBackground board;
    gui->OpenBuyCustom(&face);
    EXPECT_TRUE(Open("BuyCustome"));
    gui->OpenBuyCustom(&board);
    ASSERT_NE(argumentOf("BuyCustome")->Argument<Custom*>(), nullptr);
    // Argument<Custom*> returns a pointer to the stored pointer: the outer one is null when no
    // such argument exists, and one dereference gives the item itself.
    EXPECT_EQ(*argumentOf("BuyCustome")->Argument<Custom*>(), &board);
    // Closed first, or the window left open by board would hide whether the null call opens it.
    argumentOf("BuyCustome")->Close();
    gui->OpenBuyCustom(nullptr);
    EXPECT_FALSE(Open("BuyCustome")) << "nothing to buy, nothing opened";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no item to buy"));

    NativeBannerInfo native;
    native.AdProvider = AdProviders::Brimox;
    native.Title = "بازی تازه";
    gui->OpenPromotionWindow(native);
    EXPECT_TRUE(Open("PromotionWindow"));
    const auto* shown = argumentOf("PromotionWindow")->Argument<NativeBannerInfo>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Title, "بازی تازه");
    EXPECT_EQ(shown->AdProvider, AdProviders::Brimox);
    EXPECT_EQ(FindPath(world(), "GameUI/Windows/PromotionWindow/Frame/AdTitle")->GetComponent<engine::ui::Text>()->text,
              "بازی تازه");
    EXPECT_EQ(argumentOf("PromotionWindow")->Argument<Custom*>(), nullptr) << "asked as the wrong kind: nothing";

    gui->OpenRateUs(false);
    // A stored false comes back as a non-null pointer to false, which keeps it apart from no
    // argument at all.
    ASSERT_NE(argumentOf("RateUsWindow")->Argument<bool>(), nullptr);
    EXPECT_FALSE(*argumentOf("RateUsWindow")->Argument<bool>());
}

TEST_F(WindowsTest, VideoWindowOpensWithItsRewardAfterItsDelayInRealTime) {
    auto reward = [&]() -> const Reward* {
        return FindPath(world(), "GameUI/Windows/VideoWindow")->GetComponent<UIWindow>()->Argument<Reward>();
    };
    struct Case {
        float delay;
        double waited;  // real seconds after which the window is still closed
    };
    // Paused game time must not hold it up; a broken delay acts as none.
    engine::Time::SetTimeScale(0.0f);
    for (const Case& c : {Case{0.0f, 0.0}, Case{-3.0f, 0.0}, Case{std::nanf(""), 0.0}, Case{0.5f, 0.4}}) {
        SCOPED_TRACE(c.delay);
        // The reward is a temporary that dies with this statement, yet the window hands it over
        // frames later, so its value must be kept somewhere in between.
        gui->OpenVideoWindow(Reward(RewardType::Hint, 1), c.delay);
        EXPECT_FALSE(Open("VideoWindow")) << "never within the call";
        if (c.waited > 0) {
            // For the 0.5 s case the checks at 0.4 s and 0.6 s bracket the opening.
            StepSeconds(c.waited);
            EXPECT_FALSE(Open("VideoWindow"));
            StepSeconds(0.2);
        } else {
            Step();
        }
        EXPECT_TRUE(Open("VideoWindow"));
        ASSERT_NE(reward(), nullptr);
        EXPECT_EQ(reward()->TypeOfGift, RewardType::Hint);
        EXPECT_EQ(reward()->Amount, 1);
        // The next round expects a closed window right after its call, with no step between, so
        // this tap must close it at once.
        EXPECT_TRUE(EventSystem::TapPath(world(), "GameUI/Windows/VideoWindow/Frame/Close"));
    }
}

}  // namespace
