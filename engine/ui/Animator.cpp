/*
 * Steps an object through named states made of tweens and writes the tweened values into its
 * RectTransform and CanvasGroup. Update picks the frame's delta and hands it to Advance, which
 * adds it to the state time, writes the pose and then takes at most one transition. That
 * transition goes through Play and Enter, which restart the clock and write the new state's first
 * pose at once. Entering a state asks the world for another frame, and Update keeps asking while
 * Moving holds, so a resting animator requests none.
 */
#include "engine/ui/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

namespace engine::ui {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The halves meet at 0.5; 0.25 gives 0.125 and 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        // Overshoots before settling: t = 0.5 already gives about 1.088, so the tweened value
        // passes its target and comes back to it at t = 1.
        case Ease::OutBack: {
            const float c1 = 1.70158f;
            const float c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

int Animator::GetInt(const std::string& name) const {
    auto it = mInts.find(name);
    // A parameter that was never set reads as 0, so a Bool transition waiting for 0 can match from
    // the start.
    return it == mInts.end() ? 0 : it->second;
}

const std::string& Animator::currentState() const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string none;
    return mState >= 0 && mState < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(mState)].name
                                                                   : none;
}

void Animator::Play(const std::string& state) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            Enter(static_cast<int>(i));
            if (attached()) {
                const std::int64_t frame = world().time().frameCount();
                // Update gives the marked frame a delta of 0. Played after frame 7 has ended, the
                // mark is 8, so the wait before frame 8 is not counted.
                mPlayedBeforeFrame = world().inFrame() ? frame : frame + 1;
            }
            return;
        }
    }
    Log::Warning("animator of \"" + (attached() ? gameObject().name() : std::string("?")) + "\" has no state \"" +
                 state + "\"");
}

void Animator::Enter(int index) {
    mState = index;
    mStateTime = 0.0f;
    ApplyTweens();
    Wake();
}

void Animator::Wake() {
    if (attached()) world().WantNextFrame();
}

bool Animator::Moving() const {
    if (states.empty()) return false;
    if (mState < 0) return true;
    // Tested before the clock, since a trigger or a changed parameter can still switch states
    // while game time is frozen.
    for (const auto& t : transitions) {
        if (Matches(t)) return true;
    }
    // On game time a frozen clock moves nothing.
    if (!useUnscaledTime && Time::TimeScale() <= 0.0f) return false;
    const auto& state = states[static_cast<std::size_t>(mState)];
    return !state.tweens.empty() && !StateFinished();
}

bool Animator::StateFinished() const {
    if (mState < 0) return true;
    const auto& state = states[static_cast<std::size_t>(mState)];
    if (state.loop) return false;
    float end = 0.0f;
    // The state ends with its last tween: 0 + 0.25 and 0.1 + 0.3 end at 0.4. Without tweens it is
    // finished at once.
    for (auto& t : state.tweens) end = std::max(end, t.delay + t.duration);
    return mStateTime >= end;
}

bool Animator::Matches(const AnimatorTransition& t) const {
    if (!t.from.empty() && t.from != currentState()) return false;
    // A transition from any state does not re-enter the state it leads to.
    if (t.from.empty() && t.to == currentState() && t.kind != AnimatorTransition::Kind::Trigger) return false;
    switch (t.kind) {
        case AnimatorTransition::Kind::Trigger: {
            auto it = mTriggers.find(t.parameter);
            return it != mTriggers.end() && it->second;
        }
        case AnimatorTransition::Kind::Bool: return (GetInt(t.parameter) != 0) == (t.value != 0);
        case AnimatorTransition::Kind::Int: return GetInt(t.parameter) == t.value;
        case AnimatorTransition::Kind::Finished: return StateFinished();
    }
    return false;
}

void Animator::Advance(float dt) {
    if (states.empty()) return;
    if (mState < 0) Enter(0);
    mStateTime += std::max(dt, 0.0f);
    // The state shows its last pose before it is left.
    ApplyTweens();
    // One transition per frame, first match wins, as listed.
    for (const auto& t : transitions) {
        if (!Matches(t)) continue;
        // Only the transition that fires uses up the trigger; one that matches nothing yet stays
        // set for a later state.
        if (t.kind == AnimatorTransition::Kind::Trigger) mTriggers.erase(t.parameter);
        Play(t.to);
        return;
    }
}

void Animator::Update() {
    const bool justPlayed = world().time().frameCount() == mPlayedBeforeFrame;
    Advance(justPlayed ? 0.0f : useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    if (Moving()) world().WantNextFrame();
}

void Animator::ApplyTweens() {
    if (mState < 0 || !attached()) return;
    const auto& state = states[static_cast<std::size_t>(mState)];
    float length = 0.0f;
    for (auto& t : state.tweens) length = std::max(length, t.delay + t.duration);
    float time = mStateTime;
    // With a length of 0.5, a time of 1.2 shows the pose at 0.2. A zero length is left out because
    // fmod by zero gives NaN.
    if (state.loop && length > 0.0f) time = std::fmod(time, length);
    auto* rt = gameObject().GetComponent<RectTransform>();
    // Each tween writes its value even during its delay, so when two drive the same property the
    // later one in the list wins.
    for (const auto& tween : state.tweens) {
        // With delay 0.1 and duration 0.4, time 0.3 gives 0.5. A zero duration jumps to the end
        // value once the delay is over, without dividing by zero.
        float local = tween.duration > 0.0f ? (time - tween.delay) / tween.duration : (time >= tween.delay ? 1.0f : 0.0f);
        if (time < tween.delay) local = 0.0f;
        float k = Evaluate(tween.ease, local);
        Vector2 v{tween.from.x + (tween.to.x - tween.from.x) * k, tween.from.y + (tween.to.y - tween.from.y) * k};
        switch (tween.property) {
            case TweenProperty::Position:
                if (rt) rt->anchoredPosition = v;
                break;
            case TweenProperty::Scale:
                if (rt) rt->localScale = v;
                break;
            case TweenProperty::Rotation:
                if (rt) rt->rotation = v.x;
                break;
            case TweenProperty::Alpha: {
                auto* group = gameObject().GetComponent<CanvasGroup>();
                // The group is added on first use and stays on the object.
                if (!group) group = &gameObject().AddComponent<CanvasGroup>();
                group->alpha = v.x;
                break;
            }
        }
    }
}

}  // namespace engine::ui
