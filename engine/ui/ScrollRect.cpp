#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Time.hpp"
#include "engine/World.hpp"

namespace engine::ui {

float ScrollRect::viewportHeight() const {
    if (!attached()) return 0.0f;
    auto* rt = gameObject().GetComponent<RectTransform>();
    return rt ? rt->ResolvedLocalRect().height : 0.0f;
}

float ScrollRect::contentHeight() const {
    auto* rt = content ? content->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->sizeDelta.y : 0.0f;
}

float ScrollRect::maxOffset() const { return std::max(0.0f, contentHeight() - viewportHeight()); }

void ScrollRect::Place(float offset) {
    // NaN from a broken caller would freeze the list for good; the top is a safe place to be.
    if (!std::isfinite(offset)) offset = 0.0f;
    const float clamped = std::clamp(offset, 0.0f, maxOffset());
    if (auto* rt = content ? content->GetComponent<RectTransform>() : nullptr) {
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 0.0f};
        rt->pivot = {0.5f, 0.0f};
        rt->sizeDelta.x = 0.0f;
        rt->anchoredPosition = {0.0f, -clamped};
    }
    const bool changed = clamped != mOffset;
    mOffset = clamped;
    if (!changed) return;
    // A snapshot: a handler may add handlers.
    auto handlers = onValueChanged;
    for (auto& handler : handlers) {
        if (handler) handler(mOffset);
    }
}

void ScrollRect::SetContentHeight(float height) {
    if (auto* rt = content ? content->GetComponent<RectTransform>() : nullptr) {
        rt->sizeDelta.y = std::isfinite(height) ? std::max(0.0f, height) : 0.0f;
    }
    Place(mOffset);
}

void ScrollRect::SetOffset(float offset) {
    StopMovement();
    Place(offset);
}

void ScrollRect::StopMovement() {
    mVelocity = 0.0f;
    mHasWheelTarget = false;
}

void ScrollRect::BeginDrag(Vector2 point) {
    StopMovement();
    mDragging = true;
    mLastPointerY = point.y;
    mDragSinceFrame = 0.0f;
}

void ScrollRect::Drag(Vector2 point) {
    if (!mDragging) BeginDrag(point);
    const float delta = point.y - mLastPointerY;
    mLastPointerY = point.y;
    // The content follows the finger: moving it down shows what lies above.
    mDragSinceFrame -= delta;
    Place(mOffset - delta);
}

void ScrollRect::EndDrag() {
    mDragging = false;
    if (!inertia) mVelocity = 0.0f;
}

void ScrollRect::Scroll(float notches) {
    if (!std::isfinite(notches) || notches == 0.0f) return;
    mVelocity = 0.0f;
    const float from = mHasWheelTarget ? mWheelTarget : mOffset;
    mWheelTarget = std::clamp(from - notches * wheelStep, 0.0f, maxOffset());
    mHasWheelTarget = true;
}

void ScrollRect::Update() {
    Move();
    // A held finger keeps the fling speed fresh; a glide or wheel ease moves on its own.
    if (mDragging || mHasWheelTarget || mVelocity != 0.0f) world().WantNextFrame();
}

void ScrollRect::Move() {
    const float dt = Time::UnscaledDeltaTime();
    if (mDragging) {
        // Smoothed, so one uneven frame does not decide how far a fling goes.
        if (dt > 0.0f) {
            const float now = mDragSinceFrame / dt;
            mVelocity = mVelocity + (now - mVelocity) * std::min(1.0f, dt * 10.0f);
        }
        mDragSinceFrame = 0.0f;
        return;
    }
    if (dt <= 0.0f) return;
    if (mHasWheelTarget) {
        // Eases in about a sixth of a second.
        const float step = (mWheelTarget - mOffset) * (1.0f - std::exp(-dt * 18.0f));
        if (std::fabs(mWheelTarget - mOffset) < 0.5f) {
            mHasWheelTarget = false;
            Place(mWheelTarget);
        } else {
            Place(mOffset + step);
        }
        return;
    }
    if (mVelocity == 0.0f) return;
    const float before = mOffset;
    Place(mOffset + mVelocity * dt);
    mVelocity *= std::pow(decelerationRate, dt);
    // Stopped by an end, or too slow to see.
    if (std::fabs(mVelocity) < 4.0f || mOffset == before) mVelocity = 0.0f;
}

}  // namespace engine::ui
