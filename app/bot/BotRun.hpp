#pragma once
#include "app/GameRoot.hpp"
#include "app/bot/BotPlayer.hpp"
#include "platform/headless/Headless.hpp"

namespace bot {

// Boots nothing itself: the root is booted. Steps the world on the fixed-step
// runner until the bot has ended `levels` attempts or got stuck, saves,
// prints the summary; returns the process's exit code (0: the run completed).
int RunHeadless(GameRoot& root, platform::headless::FixedStepRunner& runner, int levels);

// A run in a window: the bot plays at a person's pace and ends the main loop when done.
BotPlayer& StartInWindow(engine::World& world, int levels);
// After the main loop: saves, prints the summary, returns the exit code.
int FinishInWindow(GameRoot& root, BotPlayer* player, double largestFrameMs);

}  // namespace bot
