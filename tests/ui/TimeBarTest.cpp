/*
 * Checks how the star time bar turns a remaining fraction into lit stars and movement steps, and
 * how it follows play. The rule tests call UITimeBar's static functions with plain numbers. The
 * scene test builds a slider and three stars under a bar, sets RemainingBar on the play manager,
 * steps frames and reads back the slider, the stars and the effect pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/GameScreens.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UIStar.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/FxManager.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/Pool.hpp"
#include "ui/UITimeBar.hpp"

using engine::GameObject;
using namespace engine::ui;

namespace {

TEST(UITimeBarRule, ThresholdsSplitTheBarEvenly) {
    struct Case {
        float value;
        int lit;  // of three stars
    };
    // Three stars go out at 0.75, 0.5 and 0.25, and a value must be above a threshold to keep its
    // star: 0.76 lights three, 0.75 two.
    for (const Case& c : {Case{1.0f, 3}, Case{0.76f, 3}, Case{0.75f, 2}, Case{0.5f, 1}, Case{0.51f, 2},
                          Case{0.25f, 0}, Case{0.26f, 1}, Case{0.0f, 0}}) {
        int lit = 0;
        for (int i = 0; i < 3; ++i) lit += UITimeBar::StarLit(c.value, i, 3) ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.value;
    }
}

class TimeBarTest : public testsupport::WorldTest {
protected:
    TimeBarTest() {
        BuildGameScreens(world());  // for the effects
        // The level panel's own bar would lose its stars too; this test watches the one below.
        if (auto* own = engine::ui::FindPath(world(), "GameUI/Panels/Game/TimeBar")) own->SetActive(false);
        play = &world().CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
        GameObject& bar = CreateNode(world(), "TimeBar", &CreateCanvas(world(), "Level"));
        slider = &CreateNode(world(), "Bar", &bar).AddComponent<Slider>();
        for (int i = 0; i < 3; ++i) {
            GameObject& star = CreateNode(world(), "Star", &bar);
            GameObject& fill = CreateNode(world(), "Fill", &star);
            stars.push_back(&star.AddComponentWith<UIStar>([&](UIStar& s) { s.FillStar = &fill; }));
        }
        // Added last, once the slider and the stars are in place beneath it.
        bar.AddComponent<UITimeBar>();
    }
    int Lit() const {
        int n = 0;
        for (auto* s : stars) n += s->filled() ? 1 : 0;
        return n;
    }
    GamePlayManager* play = nullptr;
    Slider* slider = nullptr;
    std::vector<UIStar*> stars;
};

TEST_F(TimeBarTest, FollowsTheStarBarAndAStarGoingOutPlaysTheEffect) {
    Step();
    // The bar's own drain stands still; the test moves it.
    engine::Time::SetTimeScale(0.0f);
    play->RemainingBar = 0.9f;
    StepFrames(2);
    EXPECT_FLOAT_EQ(slider->value, 0.9f);
    EXPECT_EQ(Lit(), 3);
    EXPECT_TRUE(FxManager::Instance()->controlers().empty()) << "nothing went out yet";
    play->RemainingBar = 0.5f;
    // From 0.9 to 0.5 the bar passes 0.75 and reaches 0.5 in one frame, so two stars go out
    // together and the pool makes two effects.
    StepFrames(1);
    EXPECT_EQ(Lit(), 1) << "0.5 is not above 0.5";
    ASSERT_EQ(FxManager::Instance()->controlers().size(), 1u);
    EXPECT_EQ(FxManager::Instance()->controlers().front().Name, "StarLost");
    EXPECT_EQ(FxManager::Instance()->controlers().front().FXPool->madeCount(), 2u) << "one effect per star lost";
    StepFrames(5);
    EXPECT_EQ(FxManager::Instance()->controlers().front().FXPool->madeCount(), 2u) << "no effect while nothing changes";
}

}  // namespace

namespace {

TEST(UITimeBarRule, StepsFollowTheFinerOfThePictureAndTheScreen) {
    struct Case {
        float units, pixelsPerUnit;
        // At 2 pixels a unit, 384 units are 768 pixels and 1536 half steps. At 0.3 they are 115.2
        // pixels, rounded up to 116. A scale of 0 counts like 1, and an empty bar still has one
        // step.
        int steps;
    };
    // The 384-unit fill: half steps at one pixel a unit and finer, whole pixels on a smaller window.
    for (const Case& c : {Case{384, 0.0f, 768}, Case{384, 1.0f, 768}, Case{384, 2.0f, 1536}, Case{384, 0.5f, 192},
                          Case{384, 0.3f, 116}, Case{0, 0.5f, 1}}) {
        EXPECT_EQ(UITimeBar::Steps(c.units, c.pixelsPerUnit), c.steps) << c.units << " at " << c.pixelsPerUnit;
    }
}

}  // namespace
