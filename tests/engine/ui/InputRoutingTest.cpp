/*
 * Sends pointer and key input into small UI trees and checks which node reacts. Buttons made by
 * AddButton write their names to the shared clicks list, which TapAt empties before it taps and
 * the other tests read directly. Most input goes straight to EventSystem; the last test queues it
 * in Input, where it waits until ProcessFrameInput routes it. Positions are in canvas units with y
 * growing downwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// The helpers are public because the setup lambdas in the case table reach them through an
// InputRoutingTest reference, which would not compile for protected members.
class InputRoutingTest : public testsupport::WorldTest {
public:
    // A button filling the given box, recording its clicks by name.
    GameObject& AddButton(GameObject& parent, const std::string& name, float x, float y, float w, float h) {
        GameObject& node = CreateNode(world(), name, &parent);
        node.GetComponent<RectTransform>()->PlaceTopLeft(x, y, w, h);
        node.AddComponent<Image>();
        // The name is captured by value, since the listener outlives the parameter it came from.
        node.AddComponent<Button>().AddListener([this, name] { clicks.push_back(name); });
        return node;
    }
    // Returns the stretched node under the canvas, not the canvas, so callers can change its group
    // or hang buttons on it. It has no Image: the CanvasGroup alone is what stops taps.
    GameObject& FullScreenOverlay(int sortOrder) {
        GameObject& canvas = CreateCanvas(world(), "Overlay", sortOrder);
        GameObject& dimmer = CreateNode(world(), "Dimmer", &canvas);
        dimmer.GetComponent<RectTransform>()->Stretch();
        dimmer.AddComponent<CanvasGroup>();
        return dimmer;
    }
    std::string TapAt(Vector2 p) {
        // Without this, a tap that hits nothing would report the click of an earlier one.
        clicks.clear();
        EventSystem::Tap(world(), p);
        return clicks.empty() ? "" : clicks.back();
    }
    std::vector<std::string> clicks;
};

TEST_F(InputRoutingTest, TheTopMostInteractableButtonWins) {
    struct Case {
        const char* name;
        std::function<void(GameObject& lower, GameObject& upper, InputRoutingTest& t)> setup;
        const char* expected;  // "" when nothing is clicked
    };
    // Each tap lands at (160, 160), inside Lower (100 to 300), Upper (120 to 320) and the small
    // overlay buttons (150 to 200). Only stacking order and flags therefore decide the outcome.
    // Turning interactable off keeps a node in the way, so the tap is lost; turning blocksRaycasts
    // off takes it out of the way, so the node below gets the tap.
    const Case cases[] = {
        {"later sibling is on top", [](GameObject&, GameObject&, InputRoutingTest&) {}, "Upper"},
        {"hidden upper lets the tap through", [](GameObject&, GameObject& u, InputRoutingTest&) { u.SetActive(false); },
         "Lower"},
        {"hidden parent hides the button",
         [](GameObject& l, GameObject& u, InputRoutingTest&) {
             u.SetActive(false);
             // Lower's parent is the Main canvas. Lower itself stays switched on, yet cannot be
             // hit under a hidden parent.
             l.parent()->SetActive(false);
         },
         ""},
        {"non-interactable upper swallows the tap",
         [](GameObject&, GameObject& u, InputRoutingTest&) { u.GetComponent<Button>()->interactable = false; }, ""},
        {"group turning interaction off swallows it",
         [](GameObject&, GameObject& u, InputRoutingTest&) {
             u.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.interactable = false; });
         },
         ""},
        {"group letting taps through exposes the lower",
         [](GameObject&, GameObject& u, InputRoutingTest&) {
             u.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
         },
         "Lower"},
        {"a blocking overlay on a higher canvas stops the tap",
         [](GameObject&, GameObject&, InputRoutingTest& t) { t.FullScreenOverlay(5); }, ""},
        {"an overlay that lets taps through does not",
         [](GameObject&, GameObject&, InputRoutingTest& t) {
             t.FullScreenOverlay(5).GetComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         "Upper"},
        {"an overlay below in sort order does not",
         [](GameObject&, GameObject&, InputRoutingTest& t) { t.FullScreenOverlay(-1); }, "Upper"},
        {"a canvas of lower sort order made later stays below",
         [](GameObject&, GameObject&, InputRoutingTest& t) {
             // This canvas is created after Main but sorts at -1, so sort order has to outweigh
             // creation order.
             t.AddButton(t.FullScreenOverlay(-1), "Below", 150, 150, 50, 50);
         },
         "Upper"},
        {"a button on a canvas of higher sort order wins",
         [](GameObject&, GameObject&, InputRoutingTest& t) {
             t.AddButton(t.FullScreenOverlay(3), "OnOverlay", 150, 150, 50, 50);
         },
         "OnOverlay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh world, or overlays from earlier rows would still cover the
        // buttons. The nodes are created after this call because references into the old world do
        // not carry over.
        RebuildWorld();
        GameObject& canvas = CreateCanvas(world(), "Main");
        GameObject& lower = AddButton(canvas, "Lower", 100, 100, 200, 200);
        GameObject& upper = AddButton(canvas, "Upper", 120, 120, 200, 200);
        c.setup(lower, upper, *this);
        EXPECT_EQ(TapAt({160, 160}), c.expected);
    }
}

TEST_F(InputRoutingTest, ReleasingElsewhereCancelsAndThePressShowsOnTheButton) {
    GameObject& canvas = CreateCanvas(world(), "Main");
    GameObject& ok = AddButton(canvas, "Ok", 100, 100, 200, 100);
    auto* rt = ok.GetComponent<RectTransform>();

    EventSystem::PointerDown(world(), {150, 150});
    EXPECT_TRUE(ok.GetComponent<Button>()->pressed());
    EXPECT_FLOAT_EQ(rt->localScale.x, ok.GetComponent<Button>()->pressedScale);
    // The release point lies outside the button's box (100 to 300 across, 100 to 200 down). The
    // press is dropped, and the scale must still return to 1.
    EventSystem::PointerUp(world(), {900, 900});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FLOAT_EQ(rt->localScale.x, 1.0f);

    // A button removed while held is never clicked.
    EventSystem::PointerDown(world(), {150, 150});
    // A frame runs between the removal and the release, and the release comes at the very spot
    // where the button was. From here on neither ok nor rt may be used.
    world().Destroy(ok);
    Step();
    EventSystem::PointerUp(world(), {150, 150});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputRoutingTest, TapByPathReachesOnlyVisibleUncoveredNodes) {
    GameObject& canvas = CreateCanvas(world(), "Main");
    GameObject& panel = CreateNode(world(), "Panel", &canvas);
    panel.GetComponent<RectTransform>()->Stretch();
    GameObject& ok = AddButton(panel, "Ok", 100, 100, 200, 100);
    // A label inside the button takes the tap for it.
    GameObject& label = CreateNode(world(), "Label", &ok);
    label.GetComponent<RectTransform>()->Stretch();
    label.AddComponent<Image>();

    // Label covers the whole button, but a node's own descendant does not count as covering it.
    // The second call hits Label, which has no Button, and the click goes up to Ok.
    EXPECT_TRUE(EventSystem::TapPath(world(), "Main/Panel/Ok"));
    EXPECT_TRUE(EventSystem::TapPath(world(), "Main/Panel/Ok/Label"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok", "Ok"}));

    EXPECT_FALSE(EventSystem::TapPath(world(), "Main/Panel/Missing"));
    EXPECT_TRUE(log.Contains("no node at \"Main/Panel/Missing\""));
    panel.SetActive(false);
    EXPECT_FALSE(EventSystem::TapPath(world(), "Main/Panel/Ok"));
    // The panel is shown again so that the overlay is the only reason left for the next refusal.
    panel.SetActive(true);
    FullScreenOverlay(1);
    EXPECT_FALSE(EventSystem::TapPath(world(), "Main/Panel/Ok"));
    EXPECT_TRUE(log.Contains("covered"));
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(InputRoutingTest, TogglesFlipAndSlidersFollowThePointer) {
    GameObject& canvas = CreateCanvas(world(), "Main");
    GameObject& music = CreateNode(world(), "Music", &canvas);
    music.GetComponent<RectTransform>()->PlaceTopLeft(0, 0, 100, 100);
    std::vector<bool> seen;
    music.AddComponentWith<Toggle>([&](Toggle& t) {
        t.isOn = true;
        t.onValueChanged.push_back([&](bool on) { seen.push_back(on); });
    });
    // The toggle starts on, so two taps report false, then true. The handler gets the new value.
    EventSystem::Tap(world(), {50, 50});
    EventSystem::Tap(world(), {50, 50});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    GameObject& volume = CreateNode(world(), "Volume", &canvas);
    volume.GetComponent<RectTransform>()->PlaceTopLeft(100, 500, 800, 60);
    auto& slider = volume.AddComponentWith<Slider>([](Slider& s) {
        s.minValue = 0;
        s.maxValue = 10;
        s.wholeNumbers = true;
    });
    // The slider spans x 100 to 900, so 300 is (300 - 100) / 800 = 0.25 of the range. That gives
    // 2.5, which whole numbers turn into 3.
    EventSystem::PointerDown(world(), {300, 530});
    EXPECT_FLOAT_EQ(slider.value, 3);  // a quarter of the way, rounded
    // While held, the slider follows the pointer even outside its box, and the value is clamped to
    // maxValue.
    EventSystem::PointerMove(world(), {5000, 530});
    EXPECT_FLOAT_EQ(slider.value, 10);
    EventSystem::PointerUp(world(), {5000, 530});
    // x = 100 is the slider's left end and would give 0 if the pointer were still held.
    EventSystem::PointerMove(world(), {100, 530});  // not held any more
    EXPECT_FLOAT_EQ(slider.value, 10);
}

// Reads the back key as game code does, once per frame.
class BackKeyReader : public Behaviour {
public:
    std::vector<std::int64_t> framesSeen;

protected:
    // Stores the frame number rather than a count, so the test can tell which frame saw the key as
    // well as how many did.
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) framesSeen.push_back(Time::FrameCount());
    }
};

TEST_F(InputRoutingTest, TheBackKeyIsDownForExactlyTheFrameAfterItArrived) {
    auto& reader = world().CreateObject("Reader").AddComponent<BackKeyReader>();
    // Input is handled before the step so that Update sees the key in that same frame.
    auto frame = [&] {
        EventSystem::ProcessFrameInput(world());
        Step();
    };
    frame();
    // The first frame ran without a key, so this one must be seen in frame 2 and be gone in frame
    // 3.
    Input::QueueKeyDown(KeyCode::Escape);
    frame();
    frame();
    ASSERT_EQ(reader.framesSeen.size(), 1u);
    EXPECT_EQ(reader.framesSeen[0], 2);

    // Queued pointer events are routed at the start of the frame too.
    GameObject& canvas = CreateCanvas(world(), "Main");
    AddButton(canvas, "Ok", 0, 0, 100, 100);
    // Down and Up are handled in the order they were queued, so a whole click fits into one frame.
    Input::QueuePointer({PointerEvent::Kind::Down, {50, 50}});
    Input::QueuePointer({PointerEvent::Kind::Up, {50, 50}});
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

}  // namespace
