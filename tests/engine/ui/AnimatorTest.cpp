/*
 * Drives UI state machines from outside: the AnimatorTest cases build nodes, set triggers, bools
 * or ints, advance the world by fixed time steps, then read back state names and tweened values.
 * They share the one table in MakeAnimator, so a changed duration or end value there shifts the
 * numbers expected here. A parameter shows its effect on the step after it is set, never at once.
 * The easing curves are checked on their own, without a world.
 */
#include <gtest/gtest.h>

#include "engine/ui/Animator.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

class AnimatorTest : public testsupport::WorldTest {
protected:
    // Idle -> (trigger "Pop") Pop -> (finished) Idle; bool "Open" -> Shown; int "Stars" == 3 -> Spin.
    Animator& MakeAnimator(GameObject& node) {
        // The table is filled inside the callback, with "Idle" listed first because the tests
        // expect to start there.
        return node.AddComponentWith<Animator>([](Animator& a) {
            a.states = {
                {"Idle", {}, false},
                {"Pop", {Tween{TweenProperty::Scale, {1, 1}, {2, 3}, 0, 0.5f, Ease::Linear}}, false},
                {"Shown",
                 {Tween{TweenProperty::Alpha, {0, 0}, {1, 0}, 0.25f, 0.5f, Ease::Linear},
                  Tween{TweenProperty::Position, {0, 100}, {0, 0}, 0, 0.5f, Ease::Linear}},
                 false},
                {"Spin", {Tween{TweenProperty::Rotation, {0, 0}, {90, 0}, 0, 1.0f, Ease::Linear}}, true},
            };
            // An empty source name lets a transition start without naming a state. Bool rows
            // compare with 1 for true and 0 for false, Int rows with the exact number.
            a.transitions = {
                {"Idle", "Pop", AnimatorTransition::Kind::Trigger, "Pop", 1},
                {"Pop", "Idle", AnimatorTransition::Kind::Finished, "", 1},
                {"", "Shown", AnimatorTransition::Kind::Bool, "Open", 1},
                {"Shown", "Idle", AnimatorTransition::Kind::Bool, "Open", 0},
                {"", "Spin", AnimatorTransition::Kind::Int, "Stars", 3},
            };
        });
    }
};

TEST_F(AnimatorTest, ATriggerPlaysATweenOnceAndReturns) {
    GameObject& node = CreateNode(world(), "Coin");
    Animator& animator = MakeAnimator(node);
    auto* rt = node.GetComponent<RectTransform>();
    Step(0.1);
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetTrigger("Pop");
    Step(0.1);  // enters Pop at its start
    EXPECT_EQ(animator.currentState(), "Pop");
    EXPECT_FLOAT_EQ(rt->localScale.x, 1.0f);
    // Steps of 0.125 add up exactly in binary, so 0.25 of the 0.5 seconds gives x = 1 + 0.5 * 1
    // and y = 1 + 0.5 * 2.
    StepFrames(2, 0.125);  // halfway
    EXPECT_FLOAT_EQ(rt->localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(rt->localScale.y, 2.0f);
    StepFrames(2, 0.125);  // the end pose, then back to Idle
    // Idle has no tweens, so the last scale Pop wrote stays on the node.
    EXPECT_FLOAT_EQ(rt->localScale.x, 2.0f);
    EXPECT_EQ(animator.currentState(), "Idle");
    // The trigger was used up: Idle stays.
    StepFrames(3, 0.1);
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, BoolsAndIntsChooseStatesAndDelaysHoldTweens) {
    GameObject& node = CreateNode(world(), "Panel");
    Animator& animator = MakeAnimator(node);
    auto* rt = node.GetComponent<RectTransform>();
    Step(0.1);
    animator.SetBool("Open", true);
    Step(0.1);
    ASSERT_EQ(animator.currentState(), "Shown");
    ASSERT_NE(node.GetComponent<CanvasGroup>(), nullptr);  // alpha needs a group; one is added
    EXPECT_FLOAT_EQ(node.GetComponent<CanvasGroup>()->alpha, 0.0f);
    // Both tweens share one clock: at 0.25 the position is halfway from 100 to 0, while alpha has
    // only used up its delay. At 0.5 alpha has run 0.25 of its 0.5 seconds. That it moves at all
    // shows the "Open" transition does not restart Shown on each step.
    Step(0.25);
    EXPECT_FLOAT_EQ(node.GetComponent<CanvasGroup>()->alpha, 0.0f);  // still in its delay
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 50.0f);
    Step(0.25);
    EXPECT_FLOAT_EQ(node.GetComponent<CanvasGroup>()->alpha, 0.5f);
    Step(0.3);
    EXPECT_FLOAT_EQ(node.GetComponent<CanvasGroup>()->alpha, 1.0f);  // clamped at its end
    Step(0.1);
    EXPECT_EQ(animator.currentState(), "Shown");  // holds while the bool holds

    animator.SetBool("Open", false);
    Step(0.1);
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetInteger("Stars", 2);
    Step(0.1);
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetInteger("Stars", 3);
    Step(0.1);
    EXPECT_EQ(animator.currentState(), "Spin");
    // 1.5 seconds in a one-second loop leaves 0.5, and half of 90 degrees is 45.
    StepFrames(6, 0.25);  // a looping state wraps around
    EXPECT_NEAR(rt->rotation, 45.0f, 1e-3f);
}

TEST_F(AnimatorTest, GameTimeFreezesTweensUnlessTheyRunOnRealTime) {
    GameObject& a = CreateNode(world(), "Game");
    GameObject& b = CreateNode(world(), "Real");
    Animator& onGame = MakeAnimator(a);
    Animator& onReal = MakeAnimator(b);
    onReal.useUnscaledTime = true;
    Step(0.1);
    onGame.SetInteger("Stars", 3);
    onReal.SetInteger("Stars", 3);
    // Both nodes must enter Spin while game time still runs. Entering puts them at the start of
    // the tween, so each begins the frozen part at 0 degrees.
    Step(0.1);
    Time::SetTimeScale(0.0f);
    StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(a.GetComponent<RectTransform>()->rotation, 0.0f);
    EXPECT_FLOAT_EQ(b.GetComponent<RectTransform>()->rotation, 45.0f);
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 2.0f), 1.0f, 1e-5f);  // past the end stays at the end
    }
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots before settling
}

}  // namespace
