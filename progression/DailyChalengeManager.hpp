#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameRules.hpp"
#include "core/LevelCatalogue.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"
#include "persistence/Month.hpp"
#include "progression/DailyLevel.hpp"
#include "progression/MontlyChallenge.hpp"

// The daily challenge: one authored level for each day of the Solar Hijri
// year, in twelve months. Today's level and every earlier day can be played,
// later days stay locked. Progress belongs to the year it was made in: the
// same levels come back next year with fresh progress.
//
// Saved keys, Y the year and M the month's enumerator name:
// Y-M1stReward / 2ndReward / 3rdReward, Y-M-Ncomplete / Star / claimedStar.
class DailyChalengeManager : public engine::Behaviour,
                             public engine::Singleton<DailyChalengeManager>,
                             public IDataClient {
public:
    using DailyLevelFinished = std::function<void(DailyLevel& level)>;
    static inline engine::Event<DailyLevel&> OnDailyLevelFinished;

    static constexpr int UnLockLevel = GameRules::kDailyChalengeUnlockLevel;

    // Scene setting: twelve months in Month order, so that index = month number.
    std::vector<MontlyChallenge> Challenges;

    // The level of today, fixed when the component starts; null while the
    // challenge has no levels.
    DailyLevel* Today = nullptr;
    // The Solar Hijri year the progress in memory belongs to.
    int Year = 1396;

    // Every level of the year in order; each one's DayOfYear is its place.
    const std::vector<DailyLevel*>& Levels();
    // Null while there is no challenge content.
    MontlyChallenge* CurrentMonth();
    MontlyChallenge* GetMonth(Month month);
    static bool Locked();

    void DailyLevelComplet(DailyLevel& level);

    bool Load() override;
    // Writes under the year the progress was made in: a run that crosses
    // Nowruz never writes last year's passed days into the new year.
    void Save() override;

    static std::string RewardKey(int year, Month month, int rewardIndex);
    static std::string LevelKey(int year, Month month, int day, std::string_view what);

    // ---- authored content ---------------------------------------------------
    struct Parsed {
        std::vector<MontlyChallenge> months;
        std::string error;  // empty when the file was accepted
        bool ok() const { return error.empty(); }
    };
    // {"months": [{"month": "Farvardin", "rewards": [{"type": "Coin", "amount": 150}, x3],
    //   "levels": [{"day": 1, "ref": "1/1", "types": T, "cells": [[sheet, row, col], ...]}, ...]}, x12]}
    // Twelve months in order with 31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30 and 30
    // levels, days numbered in order, and every layout as playable as a main level's.
    // Any fault refuses the whole file, naming the month and day.
    static Parsed Parse(std::string_view json, const LevelCatalogue::Rules& rules);
    static Parsed LoadFile(const std::filesystem::path& path, const LevelCatalogue::Rules& rules);
    // The levels each month carries (Esfand its 30th for leap years).
    static int AuthoredDays(Month month);

protected:
    void Start() override;

private:
    std::vector<DailyLevel*> mLevels;
    bool mLevelsReady = false;
};
