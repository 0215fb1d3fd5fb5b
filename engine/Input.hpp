#pragma once
#include <vector>

#include "engine/Math.hpp"

namespace engine {

enum class KeyCode { Escape };

struct PointerEvent {
    enum class Kind { Down, Move, Up, Wheel };
    Kind kind = Kind::Down;
    Vector2 position{};  // reference space
    // Wheel only: notches turned, positive away from the player (towards the top of a list).
    float wheel = 0.0f;
};

// What the player did since the previous frame. The platform queues events as
// they arrive; at the start of each frame they become the frame's input, so
// game code asks GetKeyDown during the frame the key went down.
class Input {
public:
    static void QueueKeyDown(KeyCode key);
    static void QueuePointer(PointerEvent event);
    // Turns the queue into this frame's input; returns the pointer events to route.
    static std::vector<PointerEvent> BeginFrame();
    static void Reset();

    // Whether every finger on the screen drives the pointer (on, as a fresh
    // engine starts) or only the first one down until it lifts (off).
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    static bool GetKeyDown(KeyCode key);
    static bool pointerDown();
    static Vector2 pointerPosition();
};

}  // namespace engine
