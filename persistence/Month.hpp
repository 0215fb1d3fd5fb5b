#pragma once

// The twelve Solar Hijri months. The enumerator names are part of saved keys
// ("1403-Mehr2ndReward"), so they are never renamed or renumbered.
enum class Month {
    Farvardin = 0,
    Ordibehesht = 1,
    Khordad = 2,
    Tir = 3,
    Mordad = 4,
    Shahrivar = 5,
    Mehr = 6,
    Aban = 7,
    Azar = 8,
    Dey = 9,
    Bahman = 10,
    Esfand = 11,
};

inline constexpr int kMonthCount = 12;
