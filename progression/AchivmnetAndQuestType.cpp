/*
 * Translates between the shared actions and their text names through one table indexed by
 * enumerator value, so a name that was written reads back as the same action.
 */
#include "progression/AchivmnetAndQuestType.hpp"

#include <array>

namespace {

// Position is the mapping: entry 7 must be the name of the enumerator with value 7, MadeMatch.
constexpr std::array<std::string_view, kAchivmnetAndQuestTypeCount> kNames = {
    "PassLevel",     "MoreSlotUse",   "GetCoin",           "UndoUse",
    "ShuffleUse",    "HintUse",       "GetDailyWheel",     "MadeMatch",
    "GetStars",      "WinWith3Stars", "WinWithMoreThan2Stars", "WinWithMoreThan1Stars",
    "UnlockBackground", "OpenChest",  "PassDailyLevel",    "GoShopping",
    "PerkUse",
};

}  // namespace

std::string_view AchivmnetAndQuestTypeName(AchivmnetAndQuestType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kAchivmnetAndQuestTypeCount) return {};
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<AchivmnetAndQuestType> ParseAchivmnetAndQuestType(std::string_view name) {
    for (int i = 0; i < kAchivmnetAndQuestTypeCount; ++i) {
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<AchivmnetAndQuestType>(i);
    }
    return std::nullopt;
}
