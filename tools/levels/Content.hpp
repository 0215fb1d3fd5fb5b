#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levels/Generator.hpp"

namespace levels {

// The knobs a committed layout was cut with, so a check can cut it again.
struct Knobs {
    std::string shape;
    int tiles = 0, sheets = 0, spread = 0;
};

struct StoredLevel {
    Layout layout;
    Knobs knobs;
    int attempts = 0;
    bool met = false;
    Measurement measured;
};

struct StoredTrack {
    int version = 0;
    std::uint64_t seed = 0;
    std::vector<StoredLevel> levels;
};

struct RewardSpec {
    std::string type;  // a RewardType name
    int amount = 0;
};

extern const char* const kMonthNames[12];
int MonthLength(int month);  // as the daily file holds it: Esfand carries 30

StoredLevel Store(const Generated& g);
// The plan a stored level was cut from.
Plan PlanOf(const StoredLevel& level, Track track, int number);

// A chunk of generated levels (a run's working file, measurements included).
bool WriteChunk(const std::filesystem::path& path, Track track, std::uint64_t seed, int first,
                const std::vector<StoredLevel>& levels);
bool ReadChunk(const std::filesystem::path& path, int& first, StoredTrack& out);

// The committed files. Readers log and return false on anything malformed.
bool WriteMain(const std::filesystem::path& path, const StoredTrack& track);
bool ReadMain(const std::filesystem::path& path, StoredTrack& out);
std::vector<RewardSpec> MonthRewards(int month);
bool WriteDaily(const std::filesystem::path& path, const StoredTrack& track);
bool ReadDaily(const std::filesystem::path& path, StoredTrack& out, std::vector<std::vector<RewardSpec>>* rewards = nullptr,
               std::vector<int>* monthLengths = nullptr);

struct Gift {
    int goal = 0;
    RewardSpec reward;
};
// The chests: 15 levels, then 20 each, reaching past the last main level.
std::vector<Gift> ProgressGifts(int levels);
bool WriteGifts(const std::filesystem::path& path, const std::vector<Gift>& gifts, std::uint64_t seed);

// One line per level: number, tiles, sheets, types, shape, perfect, bot, unknown, touchable, met.
bool WriteMeasureTable(const std::filesystem::path& path, const StoredTrack& track);

}  // namespace levels
