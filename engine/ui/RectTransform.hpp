#pragma once
#include <memory>

#include "engine/Math.hpp"
#include "engine/Object.hpp"

namespace engine::ui {

// The portrait reference space every screen is laid out in; the window scales it.
inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

// An axis-aligned rectangle; y grows downwards, as on the screen.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// A 2 x 3 affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const;
    // False for a degenerate map (a zero scale), which nothing can be hit through.
    bool Inverse(Affine& out) const;
    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Rotate(float degrees);
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Where a node sits inside its parent's rectangle. Anchors are fractions of the
// parent's box ((0,0) its top-left, (1,1) its bottom-right); the pivot is the
// fraction of the node's own box that anchoredPosition places, and the point
// that scale and rotation turn around. With equal anchors sizeDelta is the size;
// with spread anchors it is added to the spread.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 localScale{1.0f, 1.0f};
    float rotation = 0.0f;  // degrees, clockwise on screen

    // Fills the parent, whatever its size.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    // A fixed size at a fixed offset from the parent's top-left corner.
    void PlaceTopLeft(float x, float y, float width, float height);

    // The node's own box in its local space (origin at the pivot).
    Rect LocalRect(Vector2 parentSize) const;
    // Local space -> parent's local space, given the parent's local box.
    Affine LocalToParent(const Rect& parentLocal) const;
    // Local space -> reference space, through every ancestor.
    Affine LocalToWorld() const;
    // The axis-aligned bounds of the node in reference space.
    Rect WorldRect() const;
    bool ContainsWorldPoint(Vector2 point) const;
    // The local box of this node (resolved through its ancestors' sizes).
    Rect ResolvedLocalRect() const;

    std::unique_ptr<Component> Clone() const override;
};

// The rect a node's parent offers: the parent's local box, or the reference
// space for a root.
Rect ParentLocalRect(const GameObject& object);

}  // namespace engine::ui
