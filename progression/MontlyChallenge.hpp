#pragma once
#include <memory>
#include <vector>

#include "persistence/Month.hpp"
#include "progression/DailyLevel.hpp"
#include "progression/Reward.hpp"
#include "ui/UIRewardButton.hpp"

// One month of the daily challenge: its levels in day order and its three
// rewards, for passing 10 days, 20 days and every day of the month.
class MontlyChallenge : public IMonthRewards {
public:
    static constexpr int kFirstRewardDays = 10;
    static constexpr int kSecondRewardDays = 20;
    static constexpr int kRewardCount = 3;

    Month MonthType = Month::Farvardin;
    std::vector<std::shared_ptr<DailyLevel>> Levels;
    std::vector<Reward> Rewards;

    // The days the month has this year: Esfand's 30th only in a leap year.
    std::vector<DailyLevel*> AvailableLevel() const;
    int CompletedLevels() const;
    bool IsFinished() const;

    const Reward* GetReward(int rewardIndex) const override;
    bool IsRewardAvailable(int rewardIndex) const override;
    bool IsRewardClaimed(int rewardIndex) const override;
    // Records the reward as claimed, once, and saves; grants nothing.
    void ClaimAReward(int rewardIndex) override;
    void ClaimAReward(const Reward& reward);
    const std::vector<int>& ClaimedRewards() const { return mClaimedRewards; }

    bool NextAvailable() const { return MonthType != Month::Esfand; }
    bool PreviousAvailable() const { return MonthType != Month::Farvardin; }

private:
    // The load: claims as saved, without saving.
    friend class DailyChalengeManager;
    void RecordClaim(int rewardIndex);
    void ForgetClaims() { mClaimedRewards.clear(); }

    std::vector<int> mClaimedRewards;
};
