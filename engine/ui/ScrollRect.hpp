#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Components.hpp"

namespace engine::ui {

// A vertical scroll view. Its own box is the viewport; `content` is a child
// whose height is the scrolled length. The content hangs from the viewport's
// top edge and moves up by offset(); a drag moves it with the pointer and
// lets it glide on when released, the wheel eases it by steps, and it never
// leaves [0, maxOffset()]. The renderer skips the content's children that lie
// outside the viewport.
struct ScrollRectSettings {
    GameObject* content = nullptr;
    bool inertia = true;
    // The share of the gliding speed kept after one second.
    float decelerationRate = 0.135f;
    // Reference units one wheel notch scrolls.
    float wheelStep = 160.0f;
    // How far a press must travel before it becomes a drag (and stops being a tap).
    float dragThreshold = 18.0f;
    // Called with the new offset whenever it changes.
    std::vector<std::function<void(float)>> onValueChanged;
};

class ScrollRect : public CopyableComponent<ScrollRect, ScrollRectSettings, Behaviour> {
public:
    float offset() const { return mOffset; }
    float velocity() const { return mVelocity; }
    bool dragging() const { return mDragging; }
    float viewportHeight() const;
    float contentHeight() const;
    float maxOffset() const;

    // Lays the content out below the viewport's top and keeps the offset within the new length.
    void SetContentHeight(float height);
    // Jumps (clamped) and stops any gliding.
    void SetOffset(float offset);
    void StopMovement();

    void BeginDrag(Vector2 point);
    void Drag(Vector2 point);
    void EndDrag();
    // Positive notches scroll towards the top, as a wheel turned away from the player.
    void Scroll(float notches);

protected:
    void Update() override;

private:
    void Move();
    void Place(float offset);

    float mOffset = 0.0f;
    float mVelocity = 0.0f;
    bool mDragging = false;
    float mLastPointerY = 0.0f;
    // Distance dragged since the last frame, turned into a speed once per frame.
    float mDragSinceFrame = 0.0f;
    bool mHasWheelTarget = false;
    float mWheelTarget = 0.0f;
};

}  // namespace engine::ui
