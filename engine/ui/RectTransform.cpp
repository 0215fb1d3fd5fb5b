/*
 * Turns a node's anchors, pivot, size, scale and rotation into a box in its own space and a map to
 * its parent, then chains these up to the root. Sizes resolve by recursion between
 * ResolvedLocalRect and ParentLocalRect until a root yields the reference space; LocalToWorld
 * climbs the same ancestors for the maps. WorldRect and ContainsWorldPoint combine both. Nothing
 * is cached, so a changed field counts from the next call.
 */
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {

// The right-hand map acts first: (m * o).Apply(p) equals m.Apply(o.Apply(p)).
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine::Inverse(Affine& out) const {
    float det = a * d - b * c;
    // On failure out stays untouched.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Uses the inverted a to d just stored in out, so these lines must come last.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine Affine::Rotate(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r);
    float sn = std::sin(r);
    // As y grows downwards, 90 degrees takes (1, 0) to (0, 1), a clockwise turn.
    return {cs, sn, -sn, cs, 0, 0};
}

void RectTransform::PlaceTopLeft(float x, float y, float width, float height) {
    anchorMin = anchorMax = {0, 0};
    pivot = {0, 0};
    anchoredPosition = {x, y};
    sizeDelta = {width, height};
}

Rect RectTransform::LocalRect(Vector2 parentSize) const {
    // Anchors 0 and 1 in a parent 1080 wide with sizeDelta.x = -40 give 1040; pivot 0.5 then puts
    // the left edge at -520.
    float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
    w = std::max(w, 0.0f);
    h = std::max(h, 0.0f);
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Affine RectTransform::LocalToParent(const Rect& parentLocal) const {
    float minX = parentLocal.x + anchorMin.x * parentLocal.width;
    float maxX = parentLocal.x + anchorMax.x * parentLocal.width;
    float minY = parentLocal.y + anchorMin.y * parentLocal.height;
    float maxY = parentLocal.y + anchorMax.y * parentLocal.height;
    // The pivot also picks the point between spread anchors: from -540 to 540, pivot 0.5 starts at
    // 0 before anchoredPosition is added.
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    // Scale, then rotation, then the move: the local origin is the pivot, so both turn around it.
    return Affine::Translate(px, py) * Affine::Rotate(rotation) * Affine::Scale(localScale.x, localScale.y);
}

Rect ParentLocalRect(const GameObject& object) {
    const GameObject* parent = object.parent();
    if (!parent) return {0, 0, kReferenceWidth, kReferenceHeight};
    if (auto* rt = parent->GetComponent<RectTransform>()) return rt->ResolvedLocalRect();
    // Must skip the same rectless parents as LocalToWorld, or size and position would come from
    // different ancestors.
    return ParentLocalRect(*parent);
}

Rect RectTransform::ResolvedLocalRect() const {
    Rect parent = ParentLocalRect(gameObject());
    return LocalRect({parent.width, parent.height});
}

Affine RectTransform::LocalToWorld() const {
    // A parent without a rect is transparent: its children lay out in its parent's box.
    const GameObject* parent = gameObject().parent();
    while (parent && !parent->GetComponent<RectTransform>()) parent = parent->parent();
    Affine parentWorld;
    Rect parentLocal{0, 0, kReferenceWidth, kReferenceHeight};
    if (parent) {
        auto* prt = parent->GetComponent<RectTransform>();
        parentWorld = prt->LocalToWorld();
        parentLocal = prt->ResolvedLocalRect();
    }
    return parentWorld * LocalToParent(parentLocal);
}

Rect RectTransform::WorldRect() const {
    Affine m = LocalToWorld();
    Rect r = ResolvedLocalRect();
    // Rotation can make any corner the extreme one: a 100 x 100 box turned by 45 degrees has
    // bounds about 141 wide.
    Vector2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                          m.Apply({r.x + r.width, r.y + r.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
    Affine inverse;
    if (!LocalToWorld().Inverse(inverse)) return false;
    // Testing in local space hits the rotated shape itself, not its wider bounds.
    return ResolvedLocalRect().Contains(inverse.Apply(point));
}

std::unique_ptr<Component> RectTransform::Clone() const {
    // A new field must be added here and in CopyInto, which also copies field by field.
    auto c = std::make_unique<RectTransform>();
    c->anchorMin = anchorMin;
    c->anchorMax = anchorMax;
    c->anchoredPosition = anchoredPosition;
    c->sizeDelta = sizeDelta;
    c->pivot = pivot;
    c->localScale = localScale;
    c->rotation = rotation;
    return c;
}

}  // namespace engine::ui
