#pragma once
#include "engine/ui/Animator.hpp"

// The small animations the screens share. Choreography is code: a behaviour
// puts these on its nodes while it binds (ScreenNodes::Animate), so a screen
// description only lays things out.
namespace choreography {

// "Open": a window's frame scales in from 0.75 with a small overshoot, on real
// time (windows open over a paused game).
engine::ui::AnimatorSettings WindowPop();
// "In": a card grows from 0.6 and fades in after delay seconds, on real time; a
// grid gives each card a longer delay than the one before, so they come one by one.
engine::ui::AnimatorSettings CardIn(float delay);
// "Fill": a star that was just earned lands from large and faint.
engine::ui::AnimatorSettings StarFill();
// "Turn": one slow turn every 14 seconds, for ever (the glow behind the win stars).
engine::ui::AnimatorSettings SlowTurn();
// "Idle" and "Bold": a perk button swells for a moment on the trigger "bold".
engine::ui::AnimatorSettings PerkBold();
// "Pulse": breathes on real time, so it draws the eye even over a paused game.
engine::ui::AnimatorSettings Pulse();
// "Idle" and "Shake": a small no-shake on the trigger "shake" (a turn to and fro,
// so it works wherever the node sits), on real time.
engine::ui::AnimatorSettings Shake();
// "Idle" and "Out": the start-up clouds breathe, then swell and fade on the trigger "Out".
engine::ui::AnimatorSettings CloudsOut();
// "Shut" and "Open": a gift box bursts open (swells, then settles) on the trigger "Open", on real time.
engine::ui::AnimatorSettings GiftOpen();

}  // namespace choreography
