/*
 * Moves a two-state animator back and forth by triggers and checks that the RandomState beside it
 * writes a new value into the integer parameter on entering its state, and leaves the parameter
 * alone before that.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/RandomState.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine::ui;

namespace {

class RandomStateTest : public testsupport::WorldTest {};

TEST_F(RandomStateTest, EachEntryIntoItsStateDrawsTheParameterAnew) {
    auto& node = CreateNode(world(), "Idle");
    auto& animator = node.AddComponentWith<Animator>([](Animator& a) {
        a.states = {{"Rest", {}, false}, {"Fidget", {}, false}};
        a.transitions = {{"Rest", "Fidget", AnimatorTransition::Kind::Trigger, "go", 1},
                         {"Fidget", "Rest", AnimatorTransition::Kind::Trigger, "back", 1}};
    });
    node.AddComponentWith<RandomState>([](RandomState& r) {
        r.StateName = "Fidget";
        r.parameterName = "Variant";
        r.RanadomNumber = 4;
    });
    // -1 lies outside the drawable range of 0 to 3, so a draw made while still in Rest would show.
    animator.SetInteger("Variant", -1);
    Step();
    Step();
    EXPECT_EQ(animator.GetInt("Variant"), -1) << "not drawn outside its state";

    std::set<int> seen;
    // With even odds, forty draws miss a given value about once in 100,000 runs (0.75 to the
    // 40th).
    for (int i = 0; i < 40; ++i) {
        animator.SetTrigger("go");
        Step();
        Step();
        ASSERT_EQ(animator.currentState(), "Fidget");
        const int v = animator.GetInt("Variant");
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 4);
        seen.insert(v);
        animator.SetTrigger("back");
        Step();
        Step();
    }
    EXPECT_EQ(seen.size(), 4u) << "every variation comes up";
}

}  // namespace
