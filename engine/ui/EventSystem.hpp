#pragma once
#include <string>

#include "engine/Math.hpp"
#include "engine/World.hpp"

namespace engine::ui {

// Routes the pointer to the tree. A press picks the top-most node under the
// pointer that takes taps (an image, a text marked as a target, a blocking
// canvas group or a selectable); the nearest button, toggle or slider at or
// above it receives the tap when it and every group above it is interactable.
// Anything else under the pointer, a blocker included, swallows the tap.
// A press inside a scroll view that travels further than the view's drag
// threshold becomes a drag of that view and no longer a tap.
class EventSystem {
public:
    // The object a press at point would land on (nullptr: nothing, or swallowed).
    static GameObject* Pick(const World& world, Vector2 point);
    static void PointerDown(World& world, Vector2 point);
    static void PointerMove(World& world, Vector2 point);
    static void PointerUp(World& world, Vector2 point);
    // Turns the scroll view under point (if any) by notches; false when none is there.
    static bool Wheel(World& world, Vector2 point, float notches);
    // Press and release at one point; true when something received it.
    static bool Tap(World& world, Vector2 point);
    // Taps the centre of the node at path; false (and a log line) when the path
    // is unknown, the node is hidden, or something else is on top of it.
    static bool TapPath(World& world, const std::string& path);
    // Drains the frame's queued input and routes it; the platform calls it before World::Step.
    static void ProcessFrameInput(World& world);
    static void Reset();
};

}  // namespace engine::ui
