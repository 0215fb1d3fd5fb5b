/*
 * Builds, finds, copies and walks trees of UI nodes in a World. Instantiate hands over to
 * CopyTree, which makes one object, has CopyInto fill it with cloned components and then recurses
 * into the children. VisitInDrawOrder takes the sorted roots from CanvasesInDrawOrder and passes
 * each to Visit, which goes from parent to child.
 */
#include "engine/ui/UiTree.hpp"

#include <algorithm>

#include "engine/Log.hpp"

namespace engine::ui {

GameObject& CreateNode(World& world, std::string name, GameObject* parent) {
    GameObject& node = world.CreateObject(std::move(name), parent);
    node.AddComponent<RectTransform>();
    return node;
}

GameObject& CreateCanvas(World& world, std::string name, int sortOrder) {
    GameObject& node = CreateNode(world, std::move(name));
    // A fresh rect is 100 x 100 around the parent's centre, so it needs stretching to cover the
    // reference space.
    node.GetComponent<RectTransform>()->Stretch();
    node.AddComponentWith<Canvas>([&](Canvas& c) { c.sortOrder = sortOrder; });
    return node;
}

GameObject* FindPath(World& world, const std::string& path) {
    std::size_t slash = path.find('/');
    // "Menu/Panel/Ok" looks for a root "Menu" and asks it for "Panel/Ok"; without a slash the
    // whole path is the root's name.
    std::string rootName = path.substr(0, slash);
    for (auto& object : world.objects()) {
        if (object->parent() || object->destroyed() || object->name() != rootName) continue;
        if (slash == std::string::npos) return object.get();
        // Roots may share a name, so a miss below one moves on to the next.
        if (GameObject* found = object->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

namespace {

void CopyInto(const GameObject& original, GameObject& copy) {
    for (const auto& component : original.components()) {
        // The copy got a fresh rect when it was made; take the template's settings over it.
        if (auto* rt = dynamic_cast<const RectTransform*>(component.get())) {
            if (auto* target = copy.GetComponent<RectTransform>()) {
                auto cloned = rt->Clone();
                auto* src = static_cast<RectTransform*>(cloned.get());
                target->anchorMin = src->anchorMin;
                target->anchorMax = src->anchorMax;
                target->anchoredPosition = src->anchoredPosition;
                target->sizeDelta = src->sizeDelta;
                target->pivot = src->pivot;
                target->localScale = src->localScale;
                target->rotation = src->rotation;
                // Skips the attach below, which would give the copy a second rect.
                continue;
            }
        }
        auto cloned = component->Clone();
        // A null clone costs the copy this one component; the rest are still copied.
        if (!cloned) {
            Log::Warning("Instantiate: a component of \"" + original.name() + "\" cannot be copied and was left out");
            continue;
        }
        copy.AttachComponent(std::move(cloned));
    }
}

GameObject& CopyTree(const GameObject& original, GameObject* parent, std::string name) {
    World& world = original.world();
    GameObject& copy = world.CreateObject(std::move(name), parent);
    // Inactive until filled, so behaviours wake with their settings and children in place.
    copy.SetActive(false);
    // CopyInto looks for this rect to write into, so it must exist first.
    if (original.GetComponent<RectTransform>()) copy.AddComponent<RectTransform>();
    CopyInto(original, copy);
    for (const GameObject* child : original.children()) {
        if (!child->destroyed()) CopyTree(*child, &copy, child->name());
    }
    // Takes the node's own flag, so a template hidden only by its parent gives a copy that is not
    // hidden itself. Children have set theirs by now, under a parent that was still inactive.
    copy.SetActive(original.activeSelf());
    return copy;
}

}  // namespace

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    return CopyTree(original, parent, original.name() + "(Clone)");
}

std::vector<Canvas*> CanvasesInDrawOrder(const World& world) {
    std::vector<Canvas*> canvases;
    for (auto& object : world.objects()) {
        // Only roots count: a Canvas on a nested node is not listed.
        if (object->parent() || object->destroyed() || !object->activeInHierarchy()) continue;
        if (auto* c = object->GetComponent<Canvas>(); c && c->enabled()) canvases.push_back(c);
    }
    // Stability keeps equal orders in the world's object order: 0, 5, 0 becomes first, third,
    // second.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

namespace {
void Visit(GameObject& node, const std::function<bool(GameObject&)>& visit) {
    // The node's own flag is enough, since the walk starts at active roots and stops at each
    // inactive node.
    if (node.destroyed() || !node.activeSelf()) return;
    // False skips this node's children, while its siblings are still visited.
    if (!visit(node)) return;
    for (auto* child : node.children()) Visit(*child, visit);
}
}  // namespace

void VisitInDrawOrder(const World& world, const std::function<bool(GameObject&)>& visit) {
    // The list is built before the first visit, so a canvas added or re-sorted by visit counts
    // from the next walk.
    for (Canvas* canvas : CanvasesInDrawOrder(world)) Visit(canvas->gameObject(), visit);
}

}  // namespace engine::ui
