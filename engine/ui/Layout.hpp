#pragma once
#include "engine/ui/Components.hpp"

namespace engine::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class LayoutAlign { Start, Center, End };

// Places the active children in rows of cells, left to right, top to bottom.
struct GridLayoutSettings {
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Padding padding{};
    // Cells per row; 0 fits as many as the width allows.
    int columns = 0;
    // Where the block of cells sits inside the box.
    LayoutAlign horizontalAlign = LayoutAlign::Start;
    LayoutAlign verticalAlign = LayoutAlign::Start;
};
class GridLayout : public CopyableComponent<GridLayout, GridLayoutSettings> {
public:
    void Apply();
    int ColumnCount() const;
};

// Stacks the active children top to bottom, each keeping its own height.
struct VerticalLayoutSettings {
    float spacing = 0;
    Padding padding{};
    // Children take the box width less padding; otherwise they keep theirs.
    bool controlChildWidth = true;
    LayoutAlign childAlign = LayoutAlign::Start;  // across, when the width is the child's own
};
class VerticalLayout : public CopyableComponent<VerticalLayout, VerticalLayoutSettings> {
public:
    void Apply();
};

// Runs every layout below root (root included), parents before children so
// nested layouts see their final boxes.
void RebuildLayouts(GameObject& root);

}  // namespace engine::ui
