/*
 * Sizes and positions the active children of grids and vertical stacks by overwriting their
 * anchors, pivot, size and position. RebuildLayouts walks down the tree, and each Apply reads its
 * own resolved box, which its parent's layout may just have set. Each pass computes places afresh,
 * so a position written to a laid-out child lasts only until the next pass, while its scale is
 * left alone.
 */
#include "engine/ui/Layout.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

std::vector<RectTransform*> LaidOutChildren(const GameObject& parent) {
    std::vector<RectTransform*> out;
    for (auto* child : parent.children()) {
        // Skipped children leave no gap; those after them move up.
        if (!child->activeSelf() || child->destroyed()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

float AlignOffset(LayoutAlign align, float free) {
    // Content larger than its box starts at the start edge, whatever the alignment, instead of
    // spilling over it.
    free = std::max(free, 0.0f);
    switch (align) {
        case LayoutAlign::Start: return 0.0f;
        case LayoutAlign::Center: return free * 0.5f;
        case LayoutAlign::End: return free;
    }
    return 0.0f;
}

// Children are placed from the parent's top-left corner with a centre pivot,
// so scaling a cell (a pressed tile, a pop) keeps it in its place.
void PlaceCell(RectTransform& rt, float x, float y, float w, float h) {
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = {w, h};
    // The position is that of the pivot, hence the half size: a cell at x = 10 with width 100 gets
    // 60.
    rt.anchoredPosition = {x + w * 0.5f, y + h * 0.5f};
}

}  // namespace

int GridLayout::ColumnCount() const {
    if (columns > 0) return columns;
    if (!attached()) return 1;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return 1;
    float inner = rt->ResolvedLocalRect().width - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    if (step <= 0) return 1;
    // A row of n cells has n - 1 gaps, so one spacing is added to the width first: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step)));
}

void GridLayout::Apply() {
    if (!attached()) return;
    auto* self = gameObject().GetComponent<RectTransform>();
    if (!self) return;
    auto children = LaidOutChildren(gameObject());
    if (children.empty()) return;
    Rect box = self->ResolvedLocalRect();
    int cols = ColumnCount();
    int count = static_cast<int>(children.size());
    // A single short row is aligned by the cells it really has, not by the full column count.
    int usedCols = std::min(cols, count);
    // Rounds up: 7 children in 3 columns need 3 rows.
    int rows = (count + cols - 1) / cols;
    float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    float innerW = box.width - padding.left - padding.right;
    float innerH = box.height - padding.top - padding.bottom;
    float x0 = padding.left + AlignOffset(horizontalAlign, innerW - blockW);
    float y0 = padding.top + AlignOffset(verticalAlign, innerH - blockH);
    for (int i = 0; i < count; ++i) {
        int col = i % cols;
        int row = i / cols;
        PlaceCell(*children[static_cast<std::size_t>(i)], x0 + col * (cellSize.x + spacing.x),
                  y0 + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

void VerticalLayout::Apply() {
    if (!attached()) return;
    auto* self = gameObject().GetComponent<RectTransform>();
    if (!self) return;
    Rect box = self->ResolvedLocalRect();
    float innerW = box.width - padding.left - padding.right;
    float y = padding.top;
    for (RectTransform* rt : LaidOutChildren(gameObject())) {
        // Read before PlaceCell replaces the anchors and size this box is resolved from.
        Rect own = rt->ResolvedLocalRect();
        float w = controlChildWidth ? innerW : own.width;
        float x = padding.left + (controlChildWidth ? 0.0f : AlignOffset(childAlign, innerW - w));
        PlaceCell(*rt, x, y, w, own.height);
        // With top padding 10, spacing 5 and heights 40 and 60, the children start at 10 and 55.
        y += own.height + spacing;
    }
}

void RebuildLayouts(GameObject& root) {
    // A hidden subtree is laid out in the frame it shows, before it is drawn; the
    // walk over every hidden pool and panel would cost more than the whole draw.
    if (root.destroyed() || !root.activeSelf()) return;
    if (auto* grid = root.GetComponent<GridLayout>()) grid->Apply();
    // On an object with both layouts this one runs last, so its placement stands.
    if (auto* vertical = root.GetComponent<VerticalLayout>()) vertical->Apply();
    for (auto* child : root.children()) RebuildLayouts(*child);
}

}  // namespace engine::ui
