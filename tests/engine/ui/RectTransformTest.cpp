/*
 * Turns anchors, pivots, sizes, scale and rotation into world rectangles and checks them against
 * worked numbers. A node without a parent is placed in a root area of 1080 by 1920 with y growing
 * downwards, and a child is placed in its parent's box after scaling. ExpectRect does the
 * comparing in all the tests; the rotation test also checks hits on the turned shape.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

class RectTransformTest : public testsupport::WorldTest {};

// The small tolerance absorbs float rounding from scaling and rotating at these coordinates.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Each row sets all the inputs, so no case depends on a default of RectTransform.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size, scale;
    Rect expected;
};

TEST_F(RectTransformTest, RootRectsFollowAnchorsPivotAndScale) {
    // The size is added to the span between the anchors: with anchors 0 to 1, a width of -40 gives
    // 1080 - 40 = 1040. The pivot then sits at the anchor point plus the offset: for the
    // bottom-right case that is 1080 - 10 = 1070, and a box 100 wide ending there starts at 970.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {490, 935, 100, 50}},
        {"top-left offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {10, 20, 100, 50}},
        {"bottom-right inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {1, 1}, {970, 1810, 100, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {1, 1}, {20, 20, 1040, 1880}},
        {"stretched across only", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 200}, {1, 1}, {0, 860, 1080, 200}},
        {"scaled about the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {2, 2}, {440, 860, 200, 200}},
        {"scaled about the corner", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}, {2, 2}, {100, 100, 200, 200}},
        {"mirrored", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 40}, {-1, 1}, {50, 80, 100, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& node = CreateNode(world(), c.name);
        auto* rt = node.GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        rt->localScale = c.scale;
        // The mirrored case must still give a positive width: a scale of -1 swaps left and right
        // about the pivot at 100, so the box runs from 50 to 150 as before.
        ExpectRect(rt->WorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(RectTransformTest, ChildrenLiveInTheirParentsScaledBox) {
    GameObject& panel = CreateNode(world(), "Panel");
    auto* prt = panel.GetComponent<RectTransform>();
    prt->PlaceTopLeft(100, 100, 400, 400);
    // Scaling keeps the top-left corner in place, so the panel covers 100 to 300 both ways.
    prt->localScale = {0.5f, 0.5f};
    GameObject& fill = CreateNode(world(), "Fill", &panel);
    fill.GetComponent<RectTransform>()->Stretch();
    GameObject& badge = CreateNode(world(), "Badge", &panel);
    auto* brt = badge.GetComponent<RectTransform>();
    brt->anchorMin = brt->anchorMax = {1, 0};  // top-right corner of the panel
    brt->sizeDelta = {40, 40};

    ExpectRect(fill.GetComponent<RectTransform>()->WorldRect(), 100, 100, 200, 200);
    // The corner lies at (300, 100). The badge's 40 units shrink to 20 with the panel and are
    // centred on that corner, hence 290 and 90.
    ExpectRect(brt->WorldRect(), 290, 90, 20, 20);
    // A node without a rect passes its parent's box on.
    GameObject& group = world().CreateObject("Group", &panel);
    GameObject& inner = CreateNode(world(), "Inner", &group);
    inner.GetComponent<RectTransform>()->Stretch();
    ExpectRect(inner.GetComponent<RectTransform>()->WorldRect(), 100, 100, 200, 200);
}

TEST_F(RectTransformTest, RotationTurnsTheBoxAndItsHitArea) {
    GameObject& bar = CreateNode(world(), "Bar");
    auto* rt = bar.GetComponent<RectTransform>();
    rt->sizeDelta = {400, 40};
    rt->rotation = 90.0f;
    // Lying flat, the bar is centred at (540, 960) and covers x 340 to 740, y 940 to 980. A
    // quarter turn swaps its width and height about that centre.
    ExpectRect(rt->WorldRect(), 520, 760, 40, 400);
    EXPECT_TRUE(rt->ContainsWorldPoint({540, 800}));   // along the turned bar
    EXPECT_FALSE(rt->ContainsWorldPoint({700, 960}));  // where it lay before turning
    rt->localScale = {0, 1};
    // The point is the bar's own centre, which would be a hit at any other scale.
    EXPECT_FALSE(rt->ContainsWorldPoint({540, 960}));  // a flattened node cannot be hit
}

}  // namespace
