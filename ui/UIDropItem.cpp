/*
 * Flies a small UI item from one point to another on a bowed path and reports its arrival. Drop
 * places the item, makes it ignore touches and starts Collect, which fades it in, waits, moves it
 * each frame through PathPoint and PlaceAtWorld, fades it out, runs the callback and hands it to
 * the pool manager. Destination and callback live in members because the routine goes on after
 * Drop returns.
 */
#include "ui/UIDropItem.hpp"

#include <algorithm>

#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Vector2;
using engine::ui::CanvasGroup;
using engine::ui::RectTransform;

// Copies only the settings; the destination, callback and flying flag start fresh. MakeCopy is
// virtual so that a subclass can supply its own type.
std::unique_ptr<engine::Component> UIDropItem::Clone() const {
    auto copy = MakeCopy();
    static_cast<UIDropItemSettings&>(*copy) = static_cast<const UIDropItemSettings&>(*this);
    return copy;
}

Vector2 UIDropItem::PathPoint(Vector2 start, Vector2 destination, float travelTime, float deviation, float t) {
    // Keeps the divisions below finite when the travel time is zero or negative.
    const float T = travelTime > 0.0f ? travelTime : 1e-3f;
    const Vector2 d{destination.x - start.x, destination.y - start.y};
    const Vector2 v{d.x / T, d.y / T};
    // At right angles to the path. The reference space has y down, so this
    // is the left of the direction of travel as seen on screen.
    const Vector2 s{deviation * d.y / T, deviation * -d.x / T};
    const float bow = t * (T - t);
    // The bow term is zero at t = 0 and t = T, so the deviation never shifts the ends. From (0, 0)
    // to (100, 0) with T = 0.5 and deviation 1, halfway at t = 0.25 gives bow 0.0625 and the point
    // (50, -12.5), above the straight line.
    return {start.x + v.x * t + s.x * bow, start.y + v.y * t + s.y * bow};
}

void UIDropItem::PlaceAtWorld(engine::GameObject& object, Vector2 world) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) return;
    Vector2 local = world;
    const engine::GameObject* parent = object.parent();
    while (parent && !parent->GetComponent<RectTransform>()) parent = parent->parent();
    engine::ui::Rect parentLocal{0, 0, engine::ui::kReferenceWidth, engine::ui::kReferenceHeight};
    if (parent) {
        auto* prt = parent->GetComponent<RectTransform>();
        engine::ui::Affine inverse;
        // A parent whose transform cannot be inverted, such as one scaled to zero, leaves the node
        // where it was.
        if (!prt->LocalToWorld().Inverse(inverse)) return;
        local = inverse.Apply(world);
        parentLocal = prt->ResolvedLocalRect();
    }
    const float minX = parentLocal.x + rect->anchorMin.x * parentLocal.width;
    const float maxX = parentLocal.x + rect->anchorMax.x * parentLocal.width;
    const float minY = parentLocal.y + rect->anchorMin.y * parentLocal.height;
    const float maxY = parentLocal.y + rect->anchorMax.y * parentLocal.height;
    // The anchored position is an offset from a point between the anchors, chosen by the pivot. In
    // a parent spanning 0 to 1080 with both anchors at 0.5, that point is x = 540, so a local
    // target of 700 gives 160.
    rect->anchoredPosition = {local.x - (minX + (maxX - minX) * rect->pivot.x),
                              local.y - (minY + (maxY - minY) * rect->pivot.y)};
}

Vector2 UIDropItem::WorldCenter(const engine::GameObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    return rect ? rect->WorldRect().Center() : Vector2{};
}

void UIDropItem::Drop(engine::Vector3 dropPosition, engine::Vector3 destionation, std::function<void()> action) {
    PlaceAtWorld(gameObject(), {dropPosition.x, dropPosition.y});
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->localScale = {1, 1};
    gameObject().SetActive(true);
    if (!OpacityGroup) OpacityGroup = gameObject().GetComponent<CanvasGroup>();
    if (!OpacityGroup) OpacityGroup = &gameObject().AddComponent<CanvasGroup>();
    OpacityGroup->interactable = false;
    OpacityGroup->blocksRaycasts = false;
    OpacityGroup->alpha = 0.0f;
    mDestination = destionation;
    mAction = std::move(action);
    mFlying = true;
    // Started last, because the routine's first step runs inside this call and already needs the
    // opacity group, the destination and the callback.
    StartRoutine(Collect());
}

engine::Routine UIDropItem::Collect() {
    while (OpacityGroup->alpha < 1.0f) {
        // About five steps, so some 0.15 s of real time when the transition is on; when it is off,
        // the loop finishes without a pause.
        OpacityGroup->alpha = std::min(1.0f, OpacityGroup->alpha + 0.2f);
        if (TransprentTransiton) co_await engine::WaitForSecondsRealtime(0.03);
    }
    auto* rect = gameObject().GetComponent<RectTransform>();
    const Vector2 start = WorldCenter(gameObject());
    if (WaitTime > 0.0f) co_await engine::WaitForSecondsRealtime(WaitTime);
    const Vector2 destination{mDestination.x, mDestination.y};
    const float travel = TravelTime > 0.0f ? TravelTime : 0.0f;
    float t = 0.0f;
    while (t < travel) {
        t = std::min(travel, t + engine::Time::DeltaTime());
        // Clamped to the end so the item lands exactly on its target.
        PlaceAtWorld(gameObject(), PathPoint(start, destination, travel, DistanceDeviationFactor, t));
        co_await engine::NextFrame{};
    }
    // With a travel time of zero the loop above never runs, and this line alone puts the item on
    // its target.
    if (rect) PlaceAtWorld(gameObject(), destination);
    while (OpacityGroup->alpha > 0.0f) {
        OpacityGroup->alpha = std::max(0.0f, OpacityGroup->alpha - 0.2f);
        if (TransprentTransiton) co_await engine::WaitForSecondsRealtime(0.01);
    }
    gameObject().SetActive(false);
    mFlying = false;
    // Taken first: the callback may launch this very copy again.
    auto action = std::move(mAction);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly, and before
    // the call, so that a callback set by a new Drop is not wiped.
    mAction = nullptr;
    if (action) action();
    if (auto* manager = UIItemDropedManager::Instance()) manager->BackToPool(this);
}

void UIDropItem::Bind(ScreenNodes& nodes) {
    nodes.Setting("WaitTime", WaitTime);
    nodes.Setting("TravelTime", TravelTime);
    nodes.Setting("DistanceDeviationFactor", DistanceDeviationFactor);
    nodes.Setting("TransprentTransiton", TransprentTransiton);
}
