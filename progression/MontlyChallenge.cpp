/*
 * Answers how far one month of daily levels has come and which of its rewards can be taken. All
 * counting starts from AvailableLevel, so levels stored beyond the month's length in the manager's
 * year do not count. Claims are kept as a list of reward indexes, and both ClaimAReward forms end
 * in RecordClaim followed by a save through the manager.
 */
#include "progression/MontlyChallenge.hpp"

#include <algorithm>

#include "persistence/DateTimeShamsi.hpp"
#include "persistence/MonthExtention.hpp"
#include "progression/DailyChalengeManager.hpp"

std::vector<DailyLevel*> MontlyChallenge::AvailableLevel() const {
    const auto* manager = DailyChalengeManager::Instance();
    const int year = manager ? manager->Year : DateTimeShamsi::Now().Year();
    // With 30 levels stored and a month of 29 days, 29 are returned; a list shorter than the month
    // is returned whole. The pointers are borrowed from Levels.
    const std::size_t days = std::min<std::size_t>(Levels.size(), static_cast<std::size_t>(MonthExtention::DayOfMonth(MonthType, year)));
    std::vector<DailyLevel*> levels;
    levels.reserve(days);
    for (std::size_t i = 0; i < days; ++i) levels.push_back(Levels[i].get());
    return levels;
}

int MontlyChallenge::CompletedLevels() const {
    const auto levels = AvailableLevel();
    return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const DailyLevel* l) { return l->IsPassed(); }));
}

bool MontlyChallenge::IsFinished() const {
    const auto levels = AvailableLevel();
    // all_of is true for an empty range, so without the first test a month with no levels would
    // count as finished and open its last reward.
    return !levels.empty() && std::all_of(levels.begin(), levels.end(), [](const DailyLevel* l) { return l->IsPassed(); });
}

const Reward* MontlyChallenge::GetReward(int rewardIndex) const {
    if (rewardIndex < 0 || rewardIndex >= static_cast<int>(Rewards.size())) return nullptr;
    return &Rewards[static_cast<std::size_t>(rewardIndex)];
}

bool MontlyChallenge::IsRewardAvailable(int rewardIndex) const {
    if (IsRewardClaimed(rewardIndex) || !GetReward(rewardIndex)) return false;
    switch (rewardIndex) {
        case 0: return CompletedLevels() >= kFirstRewardDays;
        case 1: return CompletedLevels() >= kSecondRewardDays;
        case 2: return IsFinished();
        default: return false;
    }
}

bool MontlyChallenge::IsRewardClaimed(int rewardIndex) const {
    return std::find(mClaimedRewards.begin(), mClaimedRewards.end(), rewardIndex) != mClaimedRewards.end();
}

void MontlyChallenge::RecordClaim(int rewardIndex) {
    // Each index from 0 to 2 is stored at most once. The bound is kRewardCount, not the size of
    // Rewards, so a claim can be recorded before Rewards is filled.
    if (rewardIndex < 0 || rewardIndex >= kRewardCount || IsRewardClaimed(rewardIndex)) return;
    mClaimedRewards.push_back(rewardIndex);
}

void MontlyChallenge::ClaimAReward(int rewardIndex) {
    if (IsRewardClaimed(rewardIndex)) return;
    RecordClaim(rewardIndex);
    // At once: the reward is paid by now, and a claim lost to a crash would pay it again.
    if (auto* manager = DailyChalengeManager::Instance()) manager->Save();
}

void MontlyChallenge::ClaimAReward(const Reward& reward) {
    // By place: the reward itself, else the first one of the same kind and amount (a copy of it).
    for (std::size_t i = 0; i < Rewards.size(); ++i) {
        if (&Rewards[i] == &reward) return ClaimAReward(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < Rewards.size(); ++i) {
        if (Rewards[i].TypeOfGift == reward.TypeOfGift && Rewards[i].Amount == reward.Amount) {
            return ClaimAReward(static_cast<int>(i));
        }
    }
}
