#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/World.hpp"
#include "engine/ui/Components.hpp"

namespace engine::ui {

// A node with a rect, under parent (a root when null).
GameObject& CreateNode(World& world, std::string name, GameObject* parent = nullptr);
// A root that fills the reference space.
GameObject& CreateCanvas(World& world, std::string name, int sortOrder = 0);

// "Root/Child/Grandchild" from a root object of the world; hidden nodes are found too.
GameObject* FindPath(World& world, const std::string& path);
std::string PathOf(const GameObject& object);

// Every T below root (root included), depth first in sibling order, hidden ones too.
template <typename T>
void FindAllInChildren(const GameObject& root, std::vector<T*>& out) {
    if (root.destroyed()) return;
    if (auto* t = root.GetComponent<T>()) out.push_back(t);
    for (auto* child : root.children()) FindAllInChildren(*child, out);
}
template <typename T>
T* FindInChildren(const GameObject& root) {
    std::vector<T*> all;
    FindAllInChildren(root, all);
    return all.empty() ? nullptr : all.front();
}

// A deep copy of a template's subtree with every component that can be copied,
// under parent (a root when null). The copy is named after the template plus
// "(Clone)"; its children keep their names.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

// The active canvases, in drawing order: sort order, then creation order.
std::vector<Canvas*> CanvasesInDrawOrder(const World& world);
// Visits the active nodes of every canvas in drawing order (later ones are drawn on top);
// visit returns false to skip a node's subtree.
void VisitInDrawOrder(const World& world, const std::function<bool(GameObject&)>& visit);

}  // namespace engine::ui
