#include "engine/ui/EventSystem.hpp"

#include <algorithm>

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"

namespace engine::ui {
namespace {

struct Pressed {
    const World* world = nullptr;
    GameObject* object = nullptr;
    // The scroll view the press landed in, and whether it has become a drag of it.
    GameObject* scroll = nullptr;
    Vector2 downAt{};
    bool dragging = false;
};
Pressed& CurrentPress() {
    static Pressed pressed;
    return pressed;
}

bool StillAlive(const World& world, const GameObject* object) {
    if (!object) return false;
    for (auto& o : world.objects()) {
        if (o.get() == object) return !o->destroyed();
    }
    return false;
}

bool IsSelectable(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<Slider>();
}

bool SelectableInteractable(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>()) return b->interactable;
    if (auto* t = o.GetComponent<Toggle>()) return t->interactable;
    if (auto* s = o.GetComponent<Slider>()) return s->interactable;
    return false;
}

bool TakesTaps(const GameObject& o) {
    if (auto* image = o.GetComponent<Image>(); image && image->raycastTarget) return true;
    if (auto* text = o.GetComponent<Text>(); text && text->raycastTarget) return true;
    if (auto* group = o.GetComponent<CanvasGroup>(); group && group->blocksRaycasts) return true;
    return IsSelectable(o);
}

void SetPressedLook(GameObject* object, bool pressed) {
    if (!object) return;
    if (auto* b = object->GetComponent<Button>()) b->SetPressed(pressed);
}

// The top-most node under point that takes taps, whether or not anything acts on it.
GameObject* PickTop(const World& world, Vector2 point);

// The nearest active scroll view at or above node.
GameObject* ScrollAbove(GameObject* node) {
    for (GameObject* o = node; o; o = o->parent()) {
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return o;
    }
    return nullptr;
}

ScrollRect* ScrollOf(const World& world, GameObject* object) {
    if (!StillAlive(world, object) || !object->activeInHierarchy()) return nullptr;
    return object->GetComponent<ScrollRect>();
}

}  // namespace

GameObject* EventSystem::Pick(const World& world, Vector2 point) {
    GameObject* top = PickTop(world, point);
    if (!top) return nullptr;
    for (GameObject* o = top; o; o = o->parent()) {
        if (!IsSelectable(*o)) continue;
        if (SelectableInteractable(*o) && GroupsAllowInteraction(*o)) return o;
        return nullptr;
    }
    return nullptr;
}

namespace {
GameObject* PickTop(const World& world, Vector2 point) {
    // Everything that may take the tap, in drawing order; the last one hit is on top.
    GameObject* top = nullptr;
    VisitInDrawOrder(world, [&](GameObject& node) {
        if (!TakesTaps(node)) return true;
        // A group that lets taps through does so for its whole subtree.
        bool passThrough = false;
        for (const GameObject* o = &node; o; o = o->parent()) {
            auto* g = o->GetComponent<CanvasGroup>();
            if (g && !g->blocksRaycasts) {
                passThrough = true;
                break;
            }
        }
        if (passThrough) return true;
        auto* rt = node.GetComponent<RectTransform>();
        if (rt && rt->ContainsWorldPoint(point)) top = &node;
        return true;
    });
    return top;
}
}  // namespace

void EventSystem::PointerDown(World& world, Vector2 point) {
    for (Canvas* canvas : CanvasesInDrawOrder(world)) RebuildLayouts(canvas->gameObject());
    auto& pressed = CurrentPress();
    // A press left over from another world (a restart) is only forgotten: its objects are gone.
    if (pressed.world == &world && StillAlive(world, pressed.object)) SetPressedLook(pressed.object, false);
    pressed = {&world, Pick(world, point)};
    pressed.downAt = point;
    pressed.scroll = ScrollAbove(PickTop(world, point));
    // A finger on a gliding list stops it, as it would a real one.
    if (auto* scroll = ScrollOf(world, pressed.scroll)) scroll->StopMovement();
    if (!pressed.object) return;
    SetPressedLook(pressed.object, true);
    if (auto* slider = pressed.object->GetComponent<Slider>()) slider->DragTo(point);
}

void EventSystem::PointerMove(World& world, Vector2 point) {
    auto& pressed = CurrentPress();
    if (pressed.world != &world) return;
    if (auto* scroll = ScrollOf(world, pressed.scroll)) {
        const float dx = point.x - pressed.downAt.x;
        const float dy = point.y - pressed.downAt.y;
        const bool slider = StillAlive(world, pressed.object) && pressed.object->GetComponent<Slider>();
        if (!pressed.dragging && !slider && dx * dx + dy * dy > scroll->dragThreshold * scroll->dragThreshold) {
            // From here on the press moves the list; what it pressed will not be clicked.
            pressed.dragging = true;
            if (StillAlive(world, pressed.object)) SetPressedLook(pressed.object, false);
            pressed.object = nullptr;
            scroll->BeginDrag(pressed.downAt);
        }
        if (pressed.dragging) {
            scroll->Drag(point);
            return;
        }
    }
    if (!StillAlive(world, pressed.object)) return;
    if (auto* slider = pressed.object->GetComponent<Slider>()) slider->DragTo(point);
}

void EventSystem::PointerUp(World& world, Vector2 point) {
    auto pressed = CurrentPress();
    CurrentPress() = {};
    if (pressed.world != &world) return;
    if (pressed.dragging) {
        if (auto* scroll = ScrollOf(world, pressed.scroll)) {
            scroll->Drag(point);
            scroll->EndDrag();
        }
        return;
    }
    if (!StillAlive(world, pressed.object)) return;
    SetPressedLook(pressed.object, false);
    // A tap counts only when it is released over what it pressed, and that is still there to take it.
    if (!pressed.object->activeInHierarchy() || Pick(world, point) != pressed.object) return;
    // A click may take its own node away (a button that reloads the scene): nothing of
    // the node is read after it.
    if (auto* b = pressed.object->GetComponent<Button>()) {
        b->Click();
        return;
    }
    if (auto* t = pressed.object->GetComponent<Toggle>()) t->Click();
}

bool EventSystem::Wheel(World& world, Vector2 point, float notches) {
    for (Canvas* canvas : CanvasesInDrawOrder(world)) RebuildLayouts(canvas->gameObject());
    GameObject* node = ScrollAbove(PickTop(world, point));
    auto* scroll = ScrollOf(world, node);
    if (!scroll || !GroupsAllowInteraction(*node)) return false;
    scroll->Scroll(notches);
    return true;
}

bool EventSystem::Tap(World& world, Vector2 point) {
    for (Canvas* canvas : CanvasesInDrawOrder(world)) RebuildLayouts(canvas->gameObject());
    GameObject* target = Pick(world, point);
    PointerDown(world, point);
    PointerUp(world, point);
    return target != nullptr;
}

bool EventSystem::TapPath(World& world, const std::string& path) {
    GameObject* node = FindPath(world, path);
    if (!node) {
        Log::Warning("tap: no node at \"" + path + "\"");
        return false;
    }
    if (!node->activeInHierarchy()) {
        Log::Warning("tap: \"" + path + "\" is hidden");
        return false;
    }
    for (Canvas* canvas : CanvasesInDrawOrder(world)) RebuildLayouts(canvas->gameObject());
    auto* rt = node->GetComponent<RectTransform>();
    if (!rt) {
        Log::Warning("tap: \"" + path + "\" has no rect");
        return false;
    }
    Vector2 centre = rt->LocalToWorld().Apply(rt->ResolvedLocalRect().Center());
    GameObject* target = Pick(world, centre);
    bool reaches = false;
    for (GameObject* o = node; o && target; o = o->parent()) reaches = reaches || o == target;
    for (GameObject* o = target; o && !reaches; o = o->parent()) reaches = o == node;
    if (!reaches) {
        Log::Warning("tap: \"" + path + "\" is covered or not interactable");
        return false;
    }
    PointerDown(world, centre);
    PointerUp(world, centre);
    return true;
}

void EventSystem::ProcessFrameInput(World& world) {
    for (const PointerEvent& e : Input::BeginFrame()) {
        switch (e.kind) {
            case PointerEvent::Kind::Down: PointerDown(world, e.position); break;
            case PointerEvent::Kind::Move: PointerMove(world, e.position); break;
            case PointerEvent::Kind::Up: PointerUp(world, e.position); break;
            case PointerEvent::Kind::Wheel: Wheel(world, e.position, e.wheel); break;
        }
    }
}

void EventSystem::Reset() { CurrentPress() = {}; }

}  // namespace engine::ui
