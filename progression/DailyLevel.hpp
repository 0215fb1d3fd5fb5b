#pragma once
#include <string>

#include "core/Level.hpp"
#include "persistence/Month.hpp"

// One day's level of the daily challenge: a level of its own kind inside its
// month. LevelNumber is the day of the month.
class DailyLevel : public Level {
public:
    DailyLevel() : Level(LevelType::Daily) {}

    Month TypeOfMonth = Month::Farvardin;
    int RefrenceMonth = 0;
    int RefrenceDay = 0;
    // 0-based place of the level in the whole year, set by the manager.
    int DayOfYear = 0;

    std::string RefrencedDate() const;
    // "<day> <month>".
    std::string Name() const override;
    // "روز <day>".
    std::string DayName() const;
    // A later day than today (every day while there is no challenge to ask).
    bool IsLock() const override;
    bool IsPassed() const override { return mIsCompleted; }

    // Marks the level passed. Unless it is the load restoring it, the first
    // completion of the year is announced (OnDailyLevelFinished); a replay of
    // a passed day is not counted again.
    void Complete(bool initialaze);
    // The load: the state saved for this year, whatever the level held before.
    void Restore(bool passed, int stars, int claimedStars);

private:
    bool mIsCompleted = false;
};
