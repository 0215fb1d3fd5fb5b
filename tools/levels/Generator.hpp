#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/GameRules.hpp"
#include "tools/levels/Board.hpp"
#include "tools/levels/Dealer.hpp"
#include "tools/levels/Measure.hpp"
#include "tools/levels/Shapes.hpp"

namespace levels {

// Bumped whenever the same seed would give other layouts.
inline constexpr int kGeneratorVersion = 3;
inline constexpr std::uint64_t kDefaultSeed = 14031401;
inline constexpr int kMainLevels = GameRules::kMaxLevel;
inline constexpr int kDailyLevels = 366;
inline constexpr int kFirstStretch = 15;
inline constexpr int kStretch = 20;

enum class Track { Main, Daily };

// What a level should feel like, and the knobs the generator starts from.
struct Target {
    double botLow = 0.0, botHigh = 1.0;  // the bot's win rate should fall in here
    double botAim = 0.5;                 // and preferably near this
    double perfectLow = 0.9;             // perfect play wins at least this share
    double unknownHigh = 0.01;
};

struct Plan {
    Track track = Track::Main;
    int number = 1;  // main: level number; daily: day of the year, 1..366
    int shape = 0;
    ShapeParams params;
    int types = 3;
    int minTypes = 3, maxTypes = 16;
    Target target;
};

// The designed curve. Chests close stretches of 15, then 20 levels; the bot's
// win rate falls through a stretch and recovers after each chest; every 10th
// level from 20 on is a hard one; tiles, sheets and pictures grow with the
// level number.
Plan PlanLevel(std::uint64_t seed, Track track, int number, int shape);
// The shapes of a whole track, no two neighbours alike.
std::vector<int> ShapeSequence(std::uint64_t seed, Track track, int count);
// Chest stretch of a main level: its first level and its length.
void StretchOf(int level, int& first, int& length);
// The seed of a level's own variations.
std::uint64_t LevelSeed(std::uint64_t seed, Track track, int number);

struct Generated {
    Plan plan;            // as finally used
    Layout layout;
    Measurement measured;  // with the solver, at the full deal count
    int attempts = 0;
    bool met = false;
};

struct GenerateOptions {
    int deals = 200;        // for the final measurement and the bot's tuning
    int maxAttempts = 16;
    std::uint64_t nodeBudget = 2'000'000;
};

// The layout of a plan (its tile count nudged by threes, then its stack made
// steeper, when the shape cannot hold it exactly); `used` receives the knobs
// it was cut with, which cut it again exactly. Empty cells when nothing fits.
Layout BuildLayout(const Plan& plan, std::uint64_t seed, ShapeParams* used = nullptr);

// Generates, measures and adjusts one level until it meets its target or the
// attempts run out (then the closest attempt is kept).
Generated GenerateLevel(std::uint64_t seed, const Plan& plan, const GenerateOptions& options);

// Whether a measurement meets a target.
bool Meets(const Measurement& m, const Target& t);

}  // namespace levels
