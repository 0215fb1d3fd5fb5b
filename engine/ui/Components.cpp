/*
 * Carries out what taps and drags do to buttons, toggles and sliders, and works out how canvas
 * groups affect the nodes below them. Toggle and slider store the new value before calling their
 * handlers, and call none when the value is unchanged.
 */
#include "engine/ui/Components.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Layout.hpp"

namespace engine::ui {

void Button::Click() {
    if (!interactable) return;
    // Handlers may destroy the button or add handlers; run over a copy.
    auto handlers = onClick;
    for (auto& handler : handlers) {
        if (handler) handler();
    }
}

void Button::SetPressed(bool pressed) {
    // A repeated press must not get through: it would save the already shrunk scale as the one to
    // restore.
    if (pressed == mPressed || !attached()) return;
    auto* rt = gameObject().GetComponent<RectTransform>();
    mPressed = pressed;
    if (!rt) return;
    if (pressed) {
        mScaleBeforePress = rt->localScale;
        rt->localScale = {rt->localScale.x * pressedScale, rt->localScale.y * pressedScale};
    } else {
        rt->localScale = mScaleBeforePress;
    }
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    auto handlers = onValueChanged;
    for (auto& handler : handlers) {
        if (handler) handler(on);
    }
}

void Slider::SetValue(float v) {
    // NaN would pass through the clamp and, being unequal to itself, through the check for an
    // unchanged value too.
    if (!std::isfinite(v)) return;
    // The limits may be given in reverse, while clamp needs the lower one first.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value) return;
    value = v;
    auto handlers = onValueChanged;
    for (auto& handler : handlers) {
        if (handler) handler(v);
    }
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value - minValue) / (maxValue - minValue);
}

void Slider::DragTo(Vector2 worldPoint) {
    if (!attached()) return;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Affine inverse;
    if (!rt->LocalToWorld().Inverse(inverse)) return;
    Rect box = rt->ResolvedLocalRect();
    if (box.width <= 0) return;
    // In a box from x = -100 with width 200, a local x of 50 gives 0.75, which on a range of 0 to
    // 10 sets 7.5.
    float t = std::clamp((inverse.Apply(worldPoint).x - box.x) / box.width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Canvas::LateUpdate() { RebuildLayouts(gameObject()); }

float EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent()) {
        // The node's own group counts too; 0.5 inside 0.5 gives 0.25. Clamping keeps an
        // overshooting tween from brightening the subtree.
        if (auto* g = o->GetComponent<CanvasGroup>()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    }
    return alpha;
}

bool GroupsAllowInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    }
    return true;
}

}  // namespace engine::ui
