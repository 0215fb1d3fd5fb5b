#pragma once
#include <string>
#include <vector>

#include "engine/World.hpp"

namespace bot {

// Presses and releases at the centre of node through the event system, as a
// finger would; true when the press reached node (or the button it belongs
// to), false when the node is hidden or something else is on top of it.
bool TapNode(engine::World& world, engine::GameObject& node);

// Whether node is shown and a tap at its centre would reach it.
bool Reachable(engine::World& world, engine::GameObject& node);

// Every live, shown component of type T in the world, in creation order.
template <typename T>
std::vector<T*> Shown(const engine::World& world) {
    std::vector<T*> out;
    for (const auto& object : world.objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        if (auto* t = object->GetComponent<T>()) out.push_back(t);
    }
    return out;
}

// A shown descendant of root (root included) with that name and a button; null when none.
engine::GameObject* ShownButtonNamed(engine::GameObject& root, const std::string& name);

// What a player would see: the current panel, the open windows and dialogs, the lock overlay.
std::string VisibleScreens(engine::World& world);

}  // namespace bot
