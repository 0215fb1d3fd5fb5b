/*
 * Composes the texts of a daily level, compares its place in the year with the manager's Today to
 * lock it, and holds the passed flag, which play sets through Complete and loading sets through
 * Restore.
 */
#include "progression/DailyLevel.hpp"

#include "persistence/MonthExtention.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "ui/Strings.hpp"

std::string DailyLevel::RefrencedDate() const { return std::to_string(RefrenceMonth) + "/" + std::to_string(RefrenceDay); }

std::string DailyLevel::Name() const {
    return Strings::Format("daily.level_name", {std::to_string(LevelNumber), MonthExtention::Name(TypeOfMonth)});
}

std::string DailyLevel::DayName() const { return Strings::Format("daily.day_name", {std::to_string(LevelNumber)}); }

// With Today at DayOfYear 40, level 40 is open and 41 is locked.
bool DailyLevel::IsLock() const {
    const auto* manager = DailyChalengeManager::Instance();
    const DailyLevel* today = manager ? manager->Today : nullptr;
    return !today || today->DayOfYear < DayOfYear;
}

// The flag is set before the manager is told, so the manager receives a level that already counts
// as passed.
void DailyLevel::Complete(bool initialaze) {
    const bool first = !mIsCompleted;
    mIsCompleted = true;
    if (initialaze || !first) return;
    if (auto* manager = DailyChalengeManager::Instance()) manager->DailyLevelComplet(*this);
}

void DailyLevel::Restore(bool passed, int stars, int claimedStars) {
    mIsCompleted = passed;
    SetStarCount(stars);
    SetStarClaimed(claimedStars);
}
