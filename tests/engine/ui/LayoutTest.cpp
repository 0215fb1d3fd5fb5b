/*
 * Lays out children with grids and vertical stacks and compares the resulting world rectangles
 * with numbers worked out by hand. The first three tests put a box at the origin and call Apply
 * themselves, so a child's world position equals its place in the box. The last one uses a canvas
 * and lets a frame step run the layouts, which must work from the outer one inwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

class LayoutTest : public testsupport::WorldTest {
protected:
    GameObject& Box(float w, float h) {
        GameObject& box = CreateNode(world(), "Box");
        box.GetComponent<RectTransform>()->PlaceTopLeft(0, 0, w, h);
        return box;
    }
    static Rect RectOf(GameObject& node) { return node.GetComponent<RectTransform>()->WorldRect(); }
};

TEST_F(LayoutTest, GridFillsRowsLeftToRightAndSkipsHiddenChildren) {
    GameObject& box = Box(500, 500);
    auto& grid = box.AddComponentWith<GridLayout>([](GridLayout& g) {
        g.cellSize = {100, 80};
        g.spacing = {10, 20};
        // The order is left, right, top, bottom: the first cell starts at x 5, y 7.
        g.padding = {5, 0, 7, 0};
        g.columns = 3;
    });
    std::vector<GameObject*> cells;
    for (const char* name : {"C0", "C1", "C2", "C3", "C4", "C5"}) cells.push_back(&CreateNode(world(), name, &box));
    // Hidden before Apply, so C1 takes no slot and C2 moves up into the second column.
    cells[1]->SetActive(false);
    grid.Apply();
    // Visible order: C0 C2 C3 | C4 C5
    struct Expect {
        int cell;
        float x, y;
    };
    // Columns start at 5, 5 + 110 = 115 and 225, as each step is the cell width plus spacing. The
    // second row starts at 7 + 80 + 20 = 107.
    for (auto e : {Expect{0, 5, 7}, Expect{2, 115, 7}, Expect{3, 225, 7}, Expect{4, 5, 107}, Expect{5, 115, 107}}) {
        SCOPED_TRACE(e.cell);
        Rect r = RectOf(*cells[static_cast<std::size_t>(e.cell)]);
        EXPECT_FLOAT_EQ(r.x, e.x);
        EXPECT_FLOAT_EQ(r.y, e.y);
        EXPECT_FLOAT_EQ(r.width, 100);
        EXPECT_FLOAT_EQ(r.height, 80);
    }
}

TEST_F(LayoutTest, GridCentresItsBlockAndFitsColumnsToTheWidth) {
    // 8 cells of 100 in a 972-wide box: the 8 x 8 sheet sits half a 9 x 9 cell in.
    GameObject& box = Box(972, 972);
    auto& grid = box.AddComponentWith<GridLayout>([](GridLayout& g) {
        g.cellSize = {108, 108};
        g.columns = 8;
        g.horizontalAlign = LayoutAlign::Center;
        g.verticalAlign = LayoutAlign::Center;
    });
    // 64 children in 8 columns make 8 rows. The block is 8 * 108 = 864 wide and high, which leaves
    // 108 of the 972, half of it on each side.
    for (int i = 0; i < 64; ++i) CreateNode(world(), "T", &box);
    grid.Apply();
    EXPECT_FLOAT_EQ(RectOf(*box.children().front()).x, 54);
    EXPECT_FLOAT_EQ(RectOf(*box.children().front()).y, 54);
    EXPECT_FLOAT_EQ(RectOf(*box.children().back()).x, 54 + 7 * 108);

    // Zero columns means as many as fit: 972 / 108 = 9 exactly, so the last column must not be
    // lost to rounding. ColumnCount gives this without another Apply.
    grid.columns = 0;
    grid.horizontalAlign = LayoutAlign::Start;
    EXPECT_EQ(grid.ColumnCount(), 9);
}

TEST_F(LayoutTest, VerticalStacksChildrenWithTheirOwnHeights) {
    GameObject& box = Box(400, 1000);
    auto& column = box.AddComponentWith<VerticalLayout>([](VerticalLayout& v) {
        v.spacing = 10;
        v.padding = {20, 20, 30, 0};
    });
    float heights[] = {50, 80, 40};
    std::vector<GameObject*> rows;
    for (float h : heights) {
        GameObject& row = CreateNode(world(), "Row", &box);
        // The height is the row's own and is kept; the width of 77 is there to be overwritten.
        row.GetComponent<RectTransform>()->sizeDelta = {77, h};
        rows.push_back(&row);
    }
    column.Apply();
    // Each row starts below the one before it plus the spacing: 30, 30 + 50 + 10 = 90, 90 + 80 +
    // 10 = 180. The width is 400 less 20 of padding on each side.
    float expectedY[] = {30, 90, 180};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Rect r = RectOf(*rows[i]);
        EXPECT_FLOAT_EQ(r.y, expectedY[i]);
        EXPECT_FLOAT_EQ(r.height, heights[i]);
        EXPECT_FLOAT_EQ(r.x, 20);
        EXPECT_FLOAT_EQ(r.width, 360);
    }
    // Keeping their own width, they line up by the chosen side.
    column.controlChildWidth = false;
    // The first Apply stretched the row to 360, so its own width has to be put back before
    // alignment can show.
    rows[0]->GetComponent<RectTransform>()->sizeDelta.x = 77;
    column.childAlign = LayoutAlign::End;
    column.Apply();
    EXPECT_FLOAT_EQ(RectOf(*rows[0]).x, 400 - 20 - 77);
}

TEST_F(LayoutTest, CanvasSettlesNestedLayoutsEachFrame) {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    canvas.AddComponentWith<VerticalLayout>([](VerticalLayout& v) { v.spacing = 0; });
    GameObject& row = CreateNode(world(), "Row", &canvas);
    // The row starts with no width. The outer layout must widen it to the canvas's 1080 before the
    // grid aligns to its end, giving 1080 - 200 = 880 for the first cell.
    row.GetComponent<RectTransform>()->sizeDelta = {0, 300};
    row.AddComponentWith<GridLayout>([](GridLayout& g) {
        g.cellSize = {100, 100};
        g.columns = 2;
        g.horizontalAlign = LayoutAlign::End;
    });
    GameObject& a = CreateNode(world(), "A", &row);
    GameObject& b = CreateNode(world(), "B", &row);
    Step();
    EXPECT_FLOAT_EQ(RectOf(a).x, 880);
    EXPECT_FLOAT_EQ(RectOf(b).x, 980);
    EXPECT_FLOAT_EQ(RectOf(b).y, 0);
}

}  // namespace
