#pragma once
#include <optional>
#include <string_view>

// The countable player actions that quests and achievements share. The
// enumerator names are also storage keys and analytics names.
enum class AchivmnetAndQuestType {
    PassLevel = 0,
    MoreSlotUse = 1,
    GetCoin = 2,
    UndoUse = 3,
    ShuffleUse = 4,
    HintUse = 5,
    GetDailyWheel = 6,
    MadeMatch = 7,
    GetStars = 8,
    WinWith3Stars = 9,
    WinWithMoreThan2Stars = 10,
    WinWithMoreThan1Stars = 11,
    UnlockBackground = 12,
    OpenChest = 13,
    PassDailyLevel = 14,
    GoShopping = 15,
    PerkUse = 16,
};

inline constexpr int kAchivmnetAndQuestTypeCount = 17;

// Empty for a value outside the seventeen actions.
std::string_view AchivmnetAndQuestTypeName(AchivmnetAndQuestType type);
// The action whose enumerator name is exactly `name`.
std::optional<AchivmnetAndQuestType> ParseAchivmnetAndQuestType(std::string_view name);
