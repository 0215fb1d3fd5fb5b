/*
 * Scrolls a tall content node by drag, fling, wheel and direct calls, and checks the offset, the
 * speed and the clicks that result. The fixture's constructor builds the scene for each test and
 * runs one frame, so the tests start from a settled layout at offset 0. Drag plays a pointer
 * gesture over several frames. Offsets grow as the content moves up, and each reported change
 * lands in offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// A viewport of 1000 units from y 200 with 5000 units of content, and a button in it.
class ScrollRectTest : public testsupport::WorldTest {
protected:
    ScrollRectTest() {
        GameObject& canvas = CreateCanvas(world(), "Canvas");
        GameObject& view = CreateNode(world(), "View", &canvas);
        view.GetComponent<RectTransform>()->PlaceTopLeft(0, 200, 1080, 1000);
        view.AddComponent<Image>();
        GameObject& content = CreateNode(world(), "Content", &view);
        scroll = &view.AddComponentWith<ScrollRect>([&](ScrollRect& s) {
            s.content = &content;
            s.onValueChanged.push_back([this](float v) { offsets.push_back(v); });
        });
        // The largest offset is content less viewport: 5000 - 1000 = 4000.
        scroll->SetContentHeight(5000);
        GameObject& button = CreateNode(world(), "Button", &content);
        // Placed within the content, so on screen it starts at y 300 and ends at 600 until
        // something scrolls.
        button.GetComponent<RectTransform>()->PlaceTopLeft(100, 100, 400, 300);
        button.AddComponent<Image>();
        button.AddComponent<Button>().AddListener([this] { ++clicks; });
        Step();
    }
    // Moves in equal parts with a frame after each one, because the fling speed comes from
    // movement over time. The last part lands exactly on the end point, and the release follows
    // with no pause that could let the speed drop.
    void Drag(Vector2 from, Vector2 to, int frames) {
        EventSystem::PointerDown(world(), from);
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            EventSystem::PointerMove(world(), {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Step();
        }
        EventSystem::PointerUp(world(), to);
    }

    ScrollRect* scroll = nullptr;
    std::vector<float> offsets;
    int clicks = 0;
};

TEST_F(ScrollRectTest, ADragMovesTheContentWithThePointerAndClicksNothing) {
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 4000.0f);
    // Without this the content would glide on after the release, and the offset would not be
    // exactly the 300 units dragged.
    scroll->inertia = false;
    // Pressed on the button and released on it, moved in between.
    Drag({300, 500}, {300, 200}, 10);
    EXPECT_FLOAT_EQ(scroll->offset(), 300.0f);
    EXPECT_EQ(clicks, 0) << "the press became a drag";
    // Moved with the content: the button's top is now 300 units higher.
    auto* button = FindPath(world(), "Canvas/View/Content/Button")->GetComponent<RectTransform>();
    EXPECT_NEAR(button->WorldRect().y, 200 + 100 - 300, 0.01f);
    // A press that barely moves is still a tap, on the button where it now is.
    EventSystem::PointerDown(world(), {300, 250});
    // This move is about 9 units long, short enough to count as a tap, and must not shift the
    // content either.
    EventSystem::PointerMove(world(), {305, 258});
    EventSystem::PointerUp(world(), {305, 258});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(scroll->offset(), 300.0f);
}

TEST_F(ScrollRectTest, AFlingGlidesOnSlowsDownAndStopsAtTheEnd) {
    Drag({300, 1100}, {300, 500}, 6);  // 100 units a frame: a quick flick
    const float released = scroll->offset();
    EXPECT_GT(scroll->velocity(), 1000.0f);
    StepSeconds(0.2);
    const float glided = scroll->offset();
    EXPECT_GT(glided, released + 100.0f);
    const float speed = scroll->velocity();
    StepSeconds(0.5);
    EXPECT_LT(scroll->velocity(), speed) << "slowing down";
    StepSeconds(6.0);
    // The speed must reach exactly zero, not just fade towards it, so that the content truly comes
    // to rest.
    EXPECT_FLOAT_EQ(scroll->velocity(), 0.0f);
    const float rest = scroll->offset();
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(scroll->offset(), rest) << "at rest";
    // Flung hard towards the end, it stops there.
    for (int i = 0; i < 4; ++i) Drag({300, 1150}, {300, 250}, 3);
    StepSeconds(8.0);
    EXPECT_FLOAT_EQ(scroll->offset(), scroll->maxOffset());
    // Checks every offset reported on the way, so a brief overshoot that later springs back would
    // fail too.
    for (float v : offsets) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, scroll->maxOffset());
    }
}

TEST_F(ScrollRectTest, TheWheelEasesByStepsAndStopsAtTheTop) {
    // A negative wheel amount scrolls down, to larger offsets, by wheelStep for each unit.
    Input::QueuePointer({PointerEvent::Kind::Wheel, {500, 600}, -2.0f});
    EventSystem::ProcessFrameInput(world());
    Step();
    const float first = scroll->offset();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 2 * scroll->wheelStep) << "eased, not jumped";
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(scroll->offset(), 2 * scroll->wheelStep);
    // Up past the top: stops at 0.
    EventSystem::Wheel(world(), {500, 600}, 10.0f);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
    // Outside the viewport the wheel turns nothing.
    EXPECT_FALSE(EventSystem::Wheel(world(), {500, 1500}, -1.0f));
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
}

TEST_F(ScrollRectTest, OffsetsStayInRangeWhateverTheyAreAskedFor) {
    struct Case {
        float asked, expected;
    };
    // Infinity goes to 0 like NaN, not to the maximum, while a huge finite value is clamped to
    // 4000. NaN needs its own check, as it fails every comparison and would slip through a plain
    // clamp.
    for (Case c : {Case{-50, 0}, Case{1234, 1234}, Case{1e9f, 4000}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                   Case{std::numeric_limits<float>::infinity(), 0}}) {
        scroll->SetOffset(c.asked);
        EXPECT_FLOAT_EQ(scroll->offset(), c.expected) << c.asked;
    }
    scroll->SetOffset(3000);
    // Content shorter than the viewport scrolls nowhere.
    scroll->SetContentHeight(600);
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 0.0f);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
    // A drag that would normally scroll by 500 must leave neither an offset nor a glide behind.
    Drag({300, 700}, {300, 200}, 5);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
}

}  // namespace
