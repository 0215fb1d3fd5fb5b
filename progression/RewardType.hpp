#pragma once

// What a reward hands out. The numbers are stored and authored; the perk kinds
// are numbered differently from PerksType, so they are mapped by name.
enum class RewardType { Coin = 0, Shuffle = 1, Hint = 2, Undo = 3, NoAds = 4, WheelTicket = 5, QuestStar = 6 };

inline constexpr int kRewardTypeCount = 7;
