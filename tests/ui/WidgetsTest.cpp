/*
 * Drives the button, counter, tab, timer and animated text widgets and checks what a player would
 * see: position, scale, text, colour and active flags. Each test builds its nodes under the
 * fixture's canvas, calls the widget's own methods and, where something moves or counts, advances
 * time with Step, StepFrames or StepSeconds before looking again. Checks made right after a call,
 * with no step between, pin down what must take effect at once; those after a step pin down the
 * animation and its end state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/UIButton.hpp"
#include "ui/UICounter.hpp"
#include "ui/UIDynamicText.hpp"
#include "ui/UITabButton.hpp"
#include "ui/UITimer.hpp"

using engine::GameObject;
using engine::Vector2;
using engine::ui::CreateNode;
using engine::ui::RectTransform;
using engine::ui::Text;

namespace {

class WidgetsTest : public testsupport::WorldTest {
protected:
    WidgetsTest() : canvas(engine::ui::CreateCanvas(world(), "Canvas")) {}

    UIButton& MakeButton(Vector2 position, ButtonAnimationIn animation, Vector2 scale = {1, 1}) {
        GameObject& node = CreateNode(world(), "Button", &canvas);
        auto& rect = *node.GetComponent<RectTransform>();
        // Position and scale are written before the UIButton is added, so whatever it reads as its
        // resting place is already final.
        rect.anchoredPosition = position;
        rect.localScale = scale;
        GameObject& lock = CreateNode(world(), "Lock", &node);
        lock.SetActive(false);
        return node.AddComponentWith<UIButton>([&](UIButton& b) {
            b.InitAnimation = animation;
            b.LockOverlayLayout = &lock;
        });
    }
    static RectTransform& Rect(engine::Behaviour& b) { return *b.gameObject().GetComponent<RectTransform>(); }

    UICounter& MakeCounter(const std::string& prefix = "") {
        GameObject& node = CreateNode(world(), "Counter", &canvas);
        node.AddComponent<Text>();
        return node.AddComponentWith<UICounter>([&](UICounter& c) { c.TypeText = prefix; });
    }
    static const std::string& TextOf(engine::Behaviour& b) { return b.gameObject().GetComponent<Text>()->text; }

    GameObject& canvas;
};

TEST_F(WidgetsTest, ShowOnAVisibleButtonOnlyUpdatesItsLockLayer) {
    UIButton& button = MakeButton({-200, 50}, ButtonAnimationIn::GetIn);
    for (bool locked : {true, false, true}) {
        // The flags are visible, animated and locked, in that order. Animation is requested here,
        // yet the routine count of 0 and the unmoved position show that the request is ignored
        // while the button is already up.
        button.Show(true, true, locked);
        EXPECT_EQ(button.LockOverlayLayout->activeSelf(), locked);
        EXPECT_EQ(button.RunningRoutineCount(), 0u) << "no animation for a button already shown";
        EXPECT_EQ(Rect(button).anchoredPosition, (Vector2{-200, 50}));
    }
}

TEST_F(WidgetsTest, HiddenGetInButtonReentersFromItsSideAndEndsAtRest) {
    struct Case {
        float restX;
        float enterX;
        UIButton::Postion side;
    };
    // A resting x of 0 counts as the right side, so a centred button enters from 700 rather than
    // -700.
    for (const Case& c : {Case{-200, -700, UIButton::Postion::Left}, Case{0, 700, UIButton::Postion::Rigt},
                          Case{350, 700, UIButton::Postion::Rigt}}) {
        UIButton& button = MakeButton({c.restX, 40}, ButtonAnimationIn::GetIn);
        button.Show(false, false, false);  // captures the resting place, hides at once
        EXPECT_FALSE(button.gameObject().activeSelf());
        EXPECT_EQ(button.side(), c.side);
        Step();
        button.Show(true, true, false);
        EXPECT_TRUE(button.gameObject().activeSelf());
        // At most one frame of motion (700 units per 0.3 s) from the entry point.
        float x = Rect(button).anchoredPosition.x;
        // The slack is one frame of travel at 60 frames a second plus one unit. For the button
        // resting at -200 it is 500 / 0.3 / 60 = 27.8, plus 1, so x must lie within 28.8 of -700.
        EXPECT_NEAR(x, c.enterX, std::abs(c.restX - c.enterX) / 0.3f / 60.0f + 1.0f) << c.restX;
        EXPECT_EQ(Rect(button).anchoredPosition.y, 40);
        StepFrames(5);
        float later = Rect(button).anchoredPosition.x;
        EXPECT_LT(std::abs(later - c.restX), std::abs(x - c.restX)) << "moves towards rest";
        StepSeconds(0.5);
        EXPECT_EQ(Rect(button).anchoredPosition, (Vector2{c.restX, 40}));
        EXPECT_EQ(button.RunningRoutineCount(), 0u);
    }
}

TEST_F(WidgetsTest, ScaleOutAlwaysEndsHiddenAtScaleZero) {
    for (auto animation : {ButtonAnimationIn::GetIn, ButtonAnimationIn::Scale}) {
        UIButton& button = MakeButton({100, 0}, animation, {0.8f, 0.8f});
        button.Show(false, true, false);
        EXPECT_TRUE(button.gameObject().activeSelf()) << "still shrinking";
        StepSeconds(0.1);
        EXPECT_FALSE(button.gameObject().activeSelf());
        EXPECT_EQ(Rect(button).localScale, (Vector2{0, 0}));
        // Hidden without animation keeps its scale; the next animated entry restores the resting one.
        button.Show(true, true, false);
        StepSeconds(0.5);
        // The shrink left the scale at 0, and a GetIn entry slides rather than grows, so the scale
        // has to come back for that style too or the button would be active but invisible.
        EXPECT_EQ(Rect(button).localScale, (Vector2{0.8f, 0.8f}));
        EXPECT_EQ(Rect(button).anchoredPosition, (Vector2{100, 0}));
    }
}

TEST_F(WidgetsTest, ScaleInGrowsFromNothingToTheRestingScale) {
    UIButton& button = MakeButton({100, 0}, ButtonAnimationIn::Scale, {0.8f, 0.8f});
    button.Show(false, false, false);
    button.Show(true, true, false);
    // Read before any step: the button is already small when Show returns, so no frame displays it
    // at full size first.
    EXPECT_LT(Rect(button).localScale.x, 0.1f);
    StepSeconds(0.15);
    EXPECT_GT(Rect(button).localScale.x, 0.3f);
    EXPECT_LT(Rect(button).localScale.x, 0.7f);
    StepSeconds(0.3);
    EXPECT_EQ(Rect(button).localScale, (Vector2{0.8f, 0.8f}));
}

// Runs frames of 5 ms of real time and records each distinct number shown.
std::vector<int> Trace(UICounter& counter, int frames, const std::function<void()>& step) {
    std::vector<int> seen{counter.currentNumber()};
    for (int i = 0; i < frames; ++i) {
        step();
        // Only a repeat of the previous number is dropped; a count that ran backwards would leave
        // its lower number in the list.
        if (counter.currentNumber() != seen.back()) seen.push_back(counter.currentNumber());
    }
    return seen;
}

TEST_F(WidgetsTest, CounterCountsUpInFifthsEndsOnTheTargetAndTintsGreen) {
    UICounter& counter = MakeCounter("x");
    counter.Change(0, false);
    counter.Change(100, true);
    EXPECT_EQ(TextOf(counter), "x1") << "the first step uses the step left from creation";
    EXPECT_EQ(counter.gameObject().GetComponent<Text>()->style.color, UICounter::kUpColor);
    // Counting runs on real time: a paused game still sees its coins arrive.
    engine::Time::SetTimeScale(0.0f);
    auto seen = Trace(counter, 60, [&] { Step(0.005); });
    // The 99 left after the first 1 are split in five with the fraction dropped: 99 / 5 gives 19,
    // hence 20, 39, 58, 77, 96. Another full 19 would reach 115, so the last step is cut short at
    // 100.
    EXPECT_EQ(seen, (std::vector<int>{1, 20, 39, 58, 77, 96, 100}));
    EXPECT_EQ(TextOf(counter), "x100");
    EXPECT_FALSE(counter.counting());
    EXPECT_EQ(counter.gameObject().GetComponent<Text>()->style.color, engine::Color{});
}

TEST_F(WidgetsTest, CounterJumpsDownAtOnceTintedRed) {
    UICounter& counter = MakeCounter();
    counter.Change(100, false);
    counter.Change(10, true);
    EXPECT_EQ(TextOf(counter), "10");
    EXPECT_EQ(counter.gameObject().GetComponent<Text>()->style.color, UICounter::kDownColor);
    StepSeconds(0.15);
    EXPECT_EQ(counter.gameObject().GetComponent<Text>()->style.color, engine::Color{});
}

TEST_F(WidgetsTest, DirectChangeDuringACountMovesTheNumberAndTheCountGoesOnFromThere) {
    UICounter& counter = MakeCounter();
    counter.Change(0, false);
    counter.Change(1000, true);
    Step(0.03);
    // If the count had already finished, the direct change would have nothing to interrupt and the
    // rest of the test would prove nothing.
    ASSERT_TRUE(counter.counting());
    counter.Change(900, false);
    EXPECT_EQ(TextOf(counter), "900");
    auto seen = Trace(counter, 100, [&] { Step(0.005); });
    // Nothing steps between the change and the trace, so 900 comes first and the count must climb
    // from there to the old target of 1000.
    EXPECT_EQ(seen.front(), 900);
    EXPECT_EQ(seen.back(), 1000);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST_F(WidgetsTest, ChangeDuringACountRetargetsWithoutASecondRoutine) {
    UICounter& counter = MakeCounter();
    counter.Change(0, false);
    counter.Change(100, true);
    // The number has barely left 0, so 50 still lies above it and the count carries on upwards. A
    // routine still heading for 100 would spoil the final text.
    counter.Change(50, true);
    EXPECT_EQ(counter.targetNumber(), 50);
    StepSeconds(0.5);
    EXPECT_EQ(TextOf(counter), "50");
    EXPECT_FALSE(counter.counting());
}

TEST_F(WidgetsTest, HidingACounterStopsItsCountWhereItIs) {
    UICounter& counter = MakeCounter();
    counter.Change(0, false);
    counter.Change(100, true);
    Step(0.025);
    counter.gameObject().SetActive(false);
    const int frozen = counter.currentNumber();
    EXPECT_FALSE(counter.counting());
    // Guards the freeze check below: had the count reached 100 before the hide, staying put would
    // mean nothing.
    EXPECT_LT(frozen, 100);
    StepSeconds(0.5);
    EXPECT_EQ(counter.currentNumber(), frozen);
    counter.gameObject().SetActive(true);
    // A fresh count after showing again proves that the stopped one leaves nothing behind that
    // blocks the next.
    counter.Change(200, true);
    StepSeconds(0.5);
    EXPECT_EQ(TextOf(counter), "200");
}

TEST_F(WidgetsTest, TabRaisesItsClickOnlyWhenNotSelected) {
    GameObject& node = CreateNode(world(), "Tab", &canvas);
    GameObject& dim = CreateNode(world(), "Deactive", &node);
    auto& tab = node.AddComponentWith<UITabButton>([&](UITabButton& t) { t.DeactiveLayout = &dim; });
    std::vector<UITabButton*> clicks;
    auto token = tab.ButtonClicked.Subscribe([&](UITabButton* t) { clicks.push_back(t); });
    tab.SetValue(true);
    EXPECT_FALSE(dim.activeSelf());
    // OnClick is called directly, without the event system. A selected tab swallows it, so clicks
    // stays empty until the tab is deselected.
    tab.OnClick();
    EXPECT_TRUE(clicks.empty());
    tab.SetValue(false);
    EXPECT_TRUE(dim.activeSelf());
    tab.OnClick();
    EXPECT_EQ(clicks, (std::vector<UITabButton*>{&tab}));
}

TEST_F(WidgetsTest, TimerWritesItsCountDownAndGoesOnBelowZero) {
    GameObject& node = CreateNode(world(), "Timer", &canvas);
    GameObject& label = CreateNode(world(), "Label", &node);
    auto& text = label.AddComponent<Text>();
    label.SetActive(false);  // found even while hidden
    auto& timer = node.AddComponent<UITimer>();
    timer.Show(true, 65.0f);
    Step(0.25);
    EXPECT_EQ(text.text, "1:05");
    EXPECT_NEAR(timer.timeLeft(), 64.75f, 1e-4);
    // 64.75 s minus 66 s of quarter-second frames leaves about -1.25, so the timer neither stops
    // nor clamps at zero.
    StepSeconds(66.0, 0.25);
    EXPECT_LT(timer.timeLeft(), 0.0f);
    timer.Show(false, 0.0f);
    EXPECT_FALSE(node.activeSelf());
}

TEST_F(WidgetsTest, DynamicTextSwellsByItsScaleAndSettlesAtOne) {
    GameObject& node = CreateNode(world(), "Label", &canvas);
    node.AddComponent<Text>();
    auto& dynamic = node.AddComponent<UIDynamicText>();
    dynamic.Change("سلام", true);
    EXPECT_EQ(TextOf(dynamic), "سلام");
    // Starting the peak at 1 makes a label that doesn't swell fail the 1.15 bound.
    float peak = 1.0f;
    for (int i = 0; i < 60; ++i) {
        Step();
        peak = std::max(peak, Rect(dynamic).localScale.x);
    }
    EXPECT_GT(peak, 1.15f);
    EXPECT_LE(peak, 1.2f + 1e-4f);
    EXPECT_EQ(Rect(dynamic).localScale, (Vector2{1, 1}));
    dynamic.Change("خداحافظ", false);
    Step();
    EXPECT_EQ(Rect(dynamic).localScale, (Vector2{1, 1}));
}

}  // namespace
