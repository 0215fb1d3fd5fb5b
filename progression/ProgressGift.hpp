#pragma once
#include "progression/Reward.hpp"

// One chest of the main progression: it closes a stretch of PassedLevelGoal
// levels and grants its reward once.
class ProgressGift {
public:
    ProgressGift() = default;
    ProgressGift(int passedLevel, RewardType reward, int rewardAmount)
        : PassedLevelGoal(passedLevel), Reward(reward, rewardAmount) {}

    int PassedLevelGoal = 15;
    ::Reward Reward;
    bool Claimed = false;

    // The level this chest sits after; 0 when the chest is not one of the manager's.
    int LevelNumber() const;
    bool IsClaimable() const;
    // Grants the reward when not yet opened; false when it was opened before.
    bool Claim();
    void SetClaim(bool claimed) { Claimed = claimed; }
};
