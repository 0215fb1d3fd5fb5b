/*
 * Steps the game manager frame by frame and reads its effects from the captured log, the screen
 * and input switches and the banner check. The fixtures differ in how much of the app is running:
 * a world with the manager, a world where a play manager is added alone, and the full start-up,
 * whose preferences are written before StartRoot.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/Input.hpp"
#include "engine/Screen.hpp"
#include "tests/support/CoreFixture.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/Strings.hpp"

using namespace testsupport;

namespace {

class GameManagerTest : public CoreTest {};

TEST_F(GameManagerTest, TheBackKeyAsksTheExitQuestion) {
    bool down = false;
    // Captures the flag by reference, so setting it later changes what the next step reads.
    game->BackKeyDown = [&] { return down; };
    Step();
    EXPECT_FALSE(log.Contains(Strings::Get("dialog.exit_question")));
    down = true;
    Step();
    EXPECT_TRUE(log.Contains(Strings::Get("dialog.exit_question")));
}

TEST_F(GameManagerTest, GameStartAnnouncesOnceAtTheFirstFrame) {
    // The fixture ran the first frame: the start made level 1 current and
    // the services missing from this world said so.
    EXPECT_TRUE(log.Contains("no update check: no VersionControler"));
    EXPECT_TRUE(log.Contains("return reminders not scheduled: no NotificationManager"));
    int started = 0;
    auto token = GameManager::OnGameStarted.Subscribe([&] { ++started; });
    // The start belonged to the fixture's frame, so later frames leave the count at 0; calling
    // GameStart directly announces it again.
    StepFrames(3);
    EXPECT_EQ(started, 0);
    game->GameStart();
    EXPECT_EQ(started, 1);
}

TEST_F(GameManagerTest, TheStartKeepsTheScreenLitAndListensToOneFinger) {
    // The fixture ran the first frame.
    EXPECT_TRUE(engine::Screen::neverSleep());
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
}

TEST_F(GameManagerTest, StandardBannerNeedsLevelTallScreenAndAds) {
    struct Case {
        int unlocked;
        float aspect;
        bool noAds;
        bool possible;
    } cases[] = {{20, 0.5f, false, true},  {19, 0.5f, false, false}, {20, 0.51f, false, true},
                 {40, 0.5625f, false, false}, {40, 0.46f, true, false}};
    for (auto c : cases) {
        player->SetUnlockedLevel(c.unlocked);
        player->SetNoAds(c.noAds);
        // Refers to this pass's own copy of the case, so it must be replaced or cleared once the
        // pass ends.
        game->CameraAspect = [&] { return c.aspect; };
        EXPECT_EQ(game->IsStantdardAdsPossible(), c.possible) << c.unlocked << " " << c.aspect << " " << c.noAds;
    }
    // Level 40 is still unlocked from the last case and ads are back on, so the missing aspect
    // source alone makes the answer no.
    game->CameraAspect = nullptr;
    player->SetNoAds(false);
    EXPECT_FALSE(game->IsStantdardAdsPossible());
}

}  // namespace

namespace {

class LonePlaySceneTest : public testsupport::WorldTest {};

// The play scene opened without the start-up scene has no app controller.
TEST_F(LonePlaySceneTest, APlayManagerWithoutGameManagerAsksForTheStartScene) {
    int built = 0;
    world().RegisterScene({"Login", {}, [&](engine::World&) { ++built; }});
    world().CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "loading the Login scene"));
    // Adding the component just requests the scene; its builder runs during the next step.
    EXPECT_EQ(built, 0);
    Step();
    EXPECT_EQ(built, 1);
}

}  // namespace

namespace {

class GameManagerBootTest : public testsupport::RootTest {};

// The banner's screen test measures the window the game is drawn in.
TEST_F(GameManagerBootTest, TheStandardBannerMeasuresTheWindow) {
    prefs().SetInt("play", 4);
    prefs().SetInt("unlock", 30);
    StartRoot();
    ASSERT_TRUE(RunStartup());
    for (auto [width, height, possible] : {std::tuple{1080, 2340, true}, std::tuple{1080, 1920, false},
                                           std::tuple{540, 960, false}, std::tuple{720, 1600, true}}) {
        // Width over height decides: 1080 / 2340 is about 0.46 and passes, 1080 / 1920 is 0.5625
        // and fails.
        engine::Screen::SetScreenSize(width, height);
        EXPECT_EQ(GameManager::Instance()->IsStantdardAdsPossible(), possible) << width << " x " << height;
    }
}

}  // namespace
