/*
 * Gathers queued events and turns them into per-frame state in BeginFrame. Keys last one frame,
 * while the pointer's position and down flag persist until an event changes them. Nothing here
 * locks, so queueing and reading belong on one thread.
 */
#include "engine/Input.hpp"

#include <set>

namespace engine {
namespace {
struct InputState {
    std::set<KeyCode> queuedKeys;
    std::set<KeyCode> frameKeys;
    std::vector<PointerEvent> queuedPointer;
    bool pointerDown = false;
    Vector2 pointerPosition{};
    bool multiTouch = true;
};
InputState& State() {
    static InputState state;
    return state;
}
}  // namespace

void Input::QueueKeyDown(KeyCode key) { State().queuedKeys.insert(key); }
void Input::QueuePointer(PointerEvent event) { State().queuedPointer.push_back(event); }

std::vector<PointerEvent> Input::BeginFrame() {
    auto& s = State();
    // Replaces the previous frame's keys, so a key is reported for one frame only.
    s.frameKeys = std::move(s.queuedKeys);
    // A moved-from container has no guaranteed content, hence the explicit clear.
    s.queuedKeys.clear();
    auto events = std::move(s.queuedPointer);
    s.queuedPointer.clear();
    // Down and Up within one frame leave pointerDown false, but the returned list still holds
    // both.
    for (auto& e : events) {
        if (e.kind == PointerEvent::Kind::Wheel) continue;  // the wheel turns wherever the pointer rests
        s.pointerPosition = e.position;
        if (e.kind == PointerEvent::Kind::Down) s.pointerDown = true;
        if (e.kind == PointerEvent::Kind::Up) s.pointerDown = false;
    }
    return events;
}

void Input::Reset() { State() = InputState{}; }

bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { State().multiTouch = enabled; }

bool Input::GetKeyDown(KeyCode key) { return State().frameKeys.count(key) != 0; }
bool Input::pointerDown() { return State().pointerDown; }
Vector2 Input::pointerPosition() { return State().pointerPosition; }

}  // namespace engine
