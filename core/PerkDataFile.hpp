#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/PerkData.hpp"

// Reads the perks' settings (content/perks.json):
//   {"perks": [{"type": "Hint", "image": "ui/perk_hint", "cost": 60, "duration": 0.6, "unlockLevel": 5}, ...]}
// one entry for each of Hint, Shuffle and Undo, every field given, nothing else.
// A file that breaks any rule is refused as a whole; the game then plays with
// the built-in settings, which are the same numbers.
class PerkDataFile {
public:
    static constexpr int kMaxCost = 100000;
    static constexpr float kMaxDuration = 10.0f;

    // Empty when accepted (out then holds Hint, Shuffle, Undo in that order), else the rule broken.
    static std::string Parse(std::string_view json, int maxLevel, std::vector<PerkData>& out);
    // The file's settings, or the built-in ones with an error line naming the fault.
    static std::vector<PerkData> Load(const std::filesystem::path& path, int maxLevel);
    static std::vector<PerkData> Defaults();
};
