/*
 * Runs a BotPlayer to its end and turns the result into an exit code, with or without a window.
 * Headless, the loop here steps the world itself and polls Finished(). In a window the main loop
 * does the stepping, so StartInWindow comes before it and FinishInWindow after it. Both ways end
 * in Finish.
 */
#include "app/bot/BotRun.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "persistence/DataStore.hpp"

namespace bot {

namespace {

int Finish(GameRoot& root, BotPlayer& player, double largestFrameMs, const char* frameWhat) {
    if (auto* store = root.dataStore()) store->SaveDatas();
    BotSummary summary = player.Summary();
    // The bot took its own end reading the moment its routine stopped; coins that landed in later
    // frames show only in a fresh one.
    summary.end = ReadProgress();
    PrintSummary(stdout, summary, largestFrameMs, PeakMemoryKb(), frameWhat);
    std::fflush(stdout);
    if (player.Stuck()) {
        std::fprintf(stderr, "doranik: the bot got stuck: %s\n", player.StuckReason().c_str());
        return 3;
    }
    return 0;
}

}  // namespace

int RunHeadless(GameRoot& root, platform::headless::FixedStepRunner& runner, int levels) {
    engine::World& world = root.world();
    BotPlayer& player = BotPlayer::Create(world, levels);
    double largest = 0.0;
    // A stuck bot also counts as finished, so its StuckAfter and LevelLimit end this loop.
    while (!player.Finished()) {
        const auto before = std::chrono::steady_clock::now();
        runner.Run(world, 1);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - before;
        largest = std::max(largest, took.count());
    }
    // Two seconds more: coins still flying to the counter land before the save.
    for (int frame = 0; frame < 120; ++frame) {
        const auto before = std::chrono::steady_clock::now();
        runner.Run(world, 1);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - before;
        largest = std::max(largest, took.count());
    }
    return Finish(root, player, largest, "frame");
}

BotPlayer& StartInWindow(engine::World& world, int levels) {
    BotPlayer& player = BotPlayer::Create(world, levels);
    // Without this the bot would stop tapping but the main loop would run on.
    player.QuitWhenDone = true;
    player.TapGap = 0.45;
    return player;
}

int FinishInWindow(GameRoot& root, BotPlayer* player, double largestFrameMs) {
    // With no bot there is nothing to save or print; 1 stays distinct from the 3 of a stuck run.
    if (!player) return 1;
    return Finish(root, *player, largestFrameMs, "frame interval");
}

}  // namespace bot
