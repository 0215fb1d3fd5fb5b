/*
 * Builds the settings of the UI animations as plain data: named states made of tweens, and
 * transitions between them. A tween lists property, start value, end value, delay, duration in
 * seconds and easing; the flag closing a state makes it repeat. One-state animations need no
 * transitions, while the others wait for a trigger whose name must match the one fired.
 */
#include "ui/Choreography.hpp"

using namespace engine::ui;

namespace choreography {

AnimatorSettings WindowPop() {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    a.states = {{"Open", {{TweenProperty::Scale, {0.75f, 0.75f}, {1, 1}, 0, 0.3f, Ease::OutBack}}, false}};
    return a;
}

// The delay moves both tweens together, so cards given growing delays appear one after another.
// Alpha uses only the first number of each pair.
AnimatorSettings CardIn(float delay) {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    a.states = {{"In",
                 {{TweenProperty::Scale, {0.6f, 0.6f}, {1, 1}, delay, 0.25f, Ease::OutBack},
                  {TweenProperty::Alpha, {0, 0}, {1, 0}, delay, 0.15f, Ease::OutQuad}},
                 false}};
    return a;
}

AnimatorSettings StarFill() {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    a.states = {{"Fill",
                 {{TweenProperty::Scale, {1.9f, 1.9f}, {1, 1}, 0, 0.35f, Ease::OutBack},
                  {TweenProperty::Alpha, {0.2f, 0}, {1, 0}, 0, 0.2f, Ease::OutQuad}},
                 false}};
    return a;
}

AnimatorSettings SlowTurn() {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    // A full turn at constant speed ends at the angle it began with, so the repeat shows no jump.
    a.states = {{"Turn", {{TweenProperty::Rotation, {0, 0}, {360, 0}, 0, 14.0f, Ease::Linear}}, true}};
    return a;
}

AnimatorSettings PerkBold() {
    AnimatorSettings a;
    // The second tween starts at 0.15, just as the first ends, and from the same 1.18; change one
    // and the other must follow.
    a.states = {
        {"Idle", {}, false},
        {"Bold",
         {{TweenProperty::Scale, {1.0f, 1.0f}, {1.18f, 1.18f}, 0.0f, 0.15f, Ease::OutQuad},
          {TweenProperty::Scale, {1.18f, 1.18f}, {1.0f, 1.0f}, 0.15f, 0.25f, Ease::OutBack}},
         false},
    };
    a.transitions = {{"", "Bold", AnimatorTransition::Kind::Trigger, "bold", 1},
                     {"Bold", "Idle", AnimatorTransition::Kind::Finished, "", 1}};
    return a;
}

AnimatorSettings Pulse() {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    // Two halves of 0.45 s make a 0.9 s beat that ends at its starting size, so it repeats
    // smoothly.
    a.states = {{"Pulse",
                 {{TweenProperty::Scale, {1.0f, 1.0f}, {1.1f, 1.1f}, 0.0f, 0.45f, Ease::InOutQuad},
                  {TweenProperty::Scale, {1.1f, 1.1f}, {1.0f, 1.0f}, 0.45f, 0.45f, Ease::InOutQuad}},
                 true}};
    return a;
}

AnimatorSettings Shake() {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    constexpr float kStep = 0.06f;
    const float turns[] = {0.0f, -2.5f, 2.5f, -1.6f, 1.6f, 0.0f};
    AnimatorState shake{"Shake", {}, false};
    // Six angles give five tweens, 0.3 s in all. For i = 2 the turn goes from 2.5 to -1.6,
    // starting at 0.12 s; starting and ending at 0 leaves the picture straight.
    for (int i = 0; i + 1 < 6; ++i) {
        shake.tweens.push_back(
            {TweenProperty::Rotation, {turns[i], 0}, {turns[i + 1], 0}, kStep * static_cast<float>(i), kStep, Ease::InOutQuad});
    }
    a.states = {{"Idle", {}, false}, shake};
    a.transitions = {{"", "Shake", AnimatorTransition::Kind::Trigger, "shake", 1},
                     {"Shake", "Idle", AnimatorTransition::Kind::Finished, "", 1}};
    return a;
}

AnimatorSettings CloudsOut() {
    AnimatorSettings a;
    a.states = {
        {"Idle", {{TweenProperty::Scale, {1.0f, 1.0f}, {1.04f, 1.04f}, 0, 1.6f, Ease::InOutQuad}}, false},
        {"Out",
         {{TweenProperty::Scale, {1.0f, 1.0f}, {1.8f, 1.8f}, 0, 0.8f, Ease::OutQuad},
          {TweenProperty::Alpha, {1.0f, 0}, {0.0f, 0}, 0, 0.8f, Ease::OutQuad}},
         false},
    };
    // Growth and fade both last 0.8 s. No transition leads back from Out, and its trigger is
    // capitalised, unlike "bold" and "shake".
    a.transitions = {{"", "Out", AnimatorTransition::Kind::Trigger, "Out", 1}};
    return a;
}

AnimatorSettings GiftOpen() {
    AnimatorSettings a;
    a.useUnscaledTime = true;
    a.states = {
        {"Shut", {}, false},
        {"Open",
         {{TweenProperty::Scale, {1.0f, 1.0f}, {1.25f, 1.25f}, 0.0f, 0.15f, Ease::OutQuad},
          {TweenProperty::Scale, {1.25f, 1.25f}, {1.0f, 1.0f}, 0.15f, 0.3f, Ease::OutBack}},
         false},
    };
    // There is no Finished transition here, so an opened gift does not return to Shut.
    a.transitions = {{"", "Open", AnimatorTransition::Kind::Trigger, "Open", 1}};
    return a;
}

}  // namespace choreography
