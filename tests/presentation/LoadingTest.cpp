/*
 * Drives the loading overlay frame by frame and checks its alpha, its caption, when it blocks
 * touches, and how scene loads raise and lift it. The fade tests record the alpha after each step:
 * it climbs by 0.3 a frame and falls by 0.1. The scene tests register small scenes and go through
 * SceneExtention, which shows the overlay for a background load and leaves it down for a direct
 * one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/Loading.hpp"
#include "presentation/Scenes.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/Strings.hpp"

using engine::ui::Text;

namespace {

class LoadingTest : public testsupport::WorldTest {
protected:
    LoadingTest() {
        auto& root = engine::ui::CreateCanvas(world(), "Loading", 100);
        auto& caption = engine::ui::CreateNode(world(), "Caption", &root).AddComponent<Text>();
        loading = &root.AddComponentWith<Loading>([&](Loading& l) { l.LoadingText = &caption; });
        // The overlay has to outlive scene switches: the tests go on reading it through the
        // loading pointer after the scene it was built in has been replaced.
        world().DontDestroyOnLoad(root);
    }
    // The alpha after each frame until the overlay lets touches through again.
    std::vector<float> AlphasUntilDone(int maxFrames = 60) {
        std::vector<float> alphas;
        // Touches are checked before each step, so the frame that releases them is still recorded,
        // and an overlay already down gives an empty list. maxFrames ends the loop if the overlay
        // never lifts.
        for (int i = 0; i < maxFrames && loading->takesTouches(); ++i) {
            Step();
            alphas.push_back(loading->alpha());
        }
        return alphas;
    }
    static void ExpectFrames(const std::vector<float>& got, const std::vector<float>& want) {
        // A size mismatch leaves this helper before the loop can index past the shorter list. It
        // ends only the helper, and the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "frame " << i;
    }
    Loading* loading = nullptr;
};

TEST_F(LoadingTest, CaptionsFollowTheTypeInArabicYeh) {
    for (auto [type, key] : {std::pair{LoadingType::Loading, "loading.loading"},
                             std::pair{LoadingType::Connecting, "loading.connecting"}}) {
        loading->Show(type, nullptr);
        EXPECT_EQ(loading->LoadingText->text, Strings::Get(key));
        EXPECT_NE(loading->LoadingText->text.find("\u064A"), std::string::npos);
        loading->DoNotShow();
        // The overlay is run down completely, so the second type starts from a hidden overlay as
        // the first did.
        AlphasUntilDone();
    }
}

TEST_F(LoadingTest, FinishedOperationFadesInThenStraightOut) {
    auto done = std::make_shared<engine::SceneLoad>();
    done->isDone = true;
    loading->Show(LoadingType::Loading, done);
    EXPECT_TRUE(loading->takesTouches());
    // Show itself makes the first step of the fade, before any frame has run.
    EXPECT_NEAR(loading->alpha(), 0.3f, 1e-4);
    // From 0.3 the alpha goes to 0.6 and 0.9, then is held at 1.0 instead of 1.2. Ten steps of 0.1
    // bring it to 0.0, and one more frame at 0.0 releases the touches: 3 + 10 + 1 = 14 frames.
    ExpectFrames(AlphasUntilDone(),
                 {0.6f, 0.9f, 1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f});
    EXPECT_FALSE(loading->takesTouches());
    EXPECT_FALSE(loading->Actived());
}

TEST_F(LoadingTest, ShowThenDoNotShowFlashesFullThenFades) {
    loading->Show(LoadingType::Loading, nullptr);
    loading->DoNotShow();
    auto alphas = AlphasUntilDone();
    ASSERT_FALSE(alphas.empty());
    EXPECT_FLOAT_EQ(alphas.front(), 0.9f) << "jumped to 1 and began fading in the next frame";
    // Compared exactly: the fade must end on zero itself, not on a rounding remainder of the 0.1
    // steps.
    EXPECT_EQ(alphas.back(), 0.0f);
    EXPECT_FALSE(loading->takesTouches());
}

TEST_F(LoadingTest, WithoutAnOperationItStaysUpUntilClearedAndTakesTaps) {
    auto& below = engine::ui::CreateNode(world(), "Below", &engine::ui::CreateCanvas(world(), "Screen"));
    // The button fills its canvas, so the same point hits it in both taps and only the overlay can
    // make the difference.
    below.GetComponent<engine::ui::RectTransform>()->Stretch();
    bool tapped = false;
    below.AddComponent<engine::ui::Image>();
    below.AddComponent<engine::ui::Button>().AddListener([&] { tapped = true; });
    loading->Show(LoadingType::Connecting, nullptr);
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(loading->alpha(), 1.0f);
    EXPECT_FALSE(engine::ui::EventSystem::Tap(world(), {540, 960}));
    EXPECT_FALSE(tapped);
    loading->SetActived(false);
    // The second tap waits until the overlay reports that it no longer takes touches; clearing the
    // flag is not assumed to release them at once.
    AlphasUntilDone();
    EXPECT_TRUE(engine::ui::EventSystem::Tap(world(), {540, 960}));
    EXPECT_TRUE(tapped);
}

TEST_F(LoadingTest, BackgroundLoadUnderTheOverlaySwitchesTheSceneAndLiftsIt) {
    // Counts runs of the Game builder, so a scene built twice by one load would show up as 2.
    int built = 0;
    world().RegisterScene({"Login", {}, [](engine::World&) {}});
    world().RegisterScene({"Game", {[] {}, [] {}}, [&](engine::World& w) {
                               ++built;
                               w.CreateObject("GameThing");
                           }});
    auto load = SceneExtention::Load(Scenes::Game, true, true);
    ASSERT_TRUE(load);
    EXPECT_TRUE(loading->Actived());
    StepFrames(10);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(world().SceneName(world().activeScene()), "Game");
    // The load is done within the ten frames, but the overlay may still be fading, so it is given
    // further frames before the last checks.
    AlphasUntilDone();
    EXPECT_FALSE(loading->takesTouches());
    EXPECT_FALSE(loading->Actived());
}

TEST_F(LoadingTest, DirectLoadReturnsNothingAndUnknownNamesStay) {
    world().RegisterScene({"Login", {}, [](engine::World& w) { w.CreateObject("LoginThing"); }});
    // Null is the normal answer of a direct load, and an unknown name below gives null as well.
    // The return value cannot tell them apart; the log line and the active scene do.
    EXPECT_EQ(SceneExtention::Load(Scenes::Login, false, true), nullptr);
    Step();
    EXPECT_EQ(world().SceneName(world().activeScene()), "Login");
    EXPECT_FALSE(loading->Actived()) << "a direct load has no overlay";
    EXPECT_EQ(SceneExtention::Load("Nowhere", true, true), nullptr);
    EXPECT_TRUE(log.Contains("no scene named Nowhere"));
    Step();
    EXPECT_EQ(world().SceneName(world().activeScene()), "Login");
    EXPECT_FALSE(loading->Actived());
    EXPECT_STREQ(SceneName(Scenes::Game), "Game");
}

TEST_F(LoadingTest, AddedSceneComesAtOnceAndRemovalWaitsForTheFrameEnd) {
    world().RegisterScene({"Login", {}, [](engine::World& w) { w.CreateObject("LoginThing"); }});
    world().RegisterScene({"Game", {}, [](engine::World& w) { w.CreateObject("GameThing"); }});
    // No frame runs between this load and the checks below, so Login must be active and Game added
    // without waiting for a step.
    SceneExtention::Load(Scenes::Login, false, false);
    SceneExtention::Add(Scenes::Game);
    EXPECT_NE(world().FindObject("GameThing"), nullptr) << "added within the call";
    EXPECT_NE(world().FindObject("LoginThing"), nullptr);
    EXPECT_EQ(world().SceneName(world().activeScene()), "Login");
    EXPECT_EQ(SceneExtention::Remove(Scenes::Login), nullptr) << "the active scene is not an added one";
    // Remove only asks for the removal. GameThing can still be found until the next step, after
    // which isDone is set, so callers must not count on the objects being gone right away.
    auto removal = SceneExtention::Remove(Scenes::Game);
    ASSERT_NE(removal, nullptr);
    EXPECT_NE(world().FindObject("GameThing"), nullptr);
    Step();
    EXPECT_TRUE(removal->isDone);
    EXPECT_EQ(world().FindObject("GameThing", true), nullptr);
    EXPECT_NE(world().FindObject("LoginThing"), nullptr);
    EXPECT_NE(world().FindObject("Loading"), nullptr) << "the kept overlay stays";
}

}  // namespace
