/*
 * Keeps the star total of a day's quests and pays one reward each at 15, 30 and 50 stars. AddStar
 * is where stars come in: it stores the new total, tells the listeners, pays the phases just
 * reached and then has QuestManager save. The total is held only in encrypted form, so reads go
 * through StarAmount.
 */
#include "progression/QuestSequence.hpp"

#include <algorithm>
#include <climits>

#include "persistence/SecureValue.hpp"
#include "progression/QuestManager.hpp"

QuestSequence::QuestSequence(std::vector<Quest*> quests, std::int64_t startTime, int starCount,
                             std::optional<int> claimedPhase)
    : mRewards{Reward(RewardType::WheelTicket, 1), Reward(RewardType::Hint, 1), Reward(RewardType::Undo, 1)},
      mPhaseStarAmount{Reward(RewardType::QuestStar, 15), Reward(RewardType::QuestStar, 30),
                       Reward(RewardType::QuestStar, 50)},
      StartTime(startTime),
      Quests(std::move(quests)),
      mEncriptedStarAmount(SecureInt::Encrypt(std::clamp(starCount, 0, 50))) {
    int phase = 0;
    if (claimedPhase) {
        phase = std::clamp(*claimedPhase, 0, 3);
    } else {
        // Without a stored phase, 35 stars give phase 2: the first two rewards are not granted
        // again and the third is still open.
        const int stars = StarAmount();
        phase = stars >= Threshold(2) ? 3 : stars >= Threshold(1) ? 2 : stars >= Threshold(0) ? 1 : 0;
    }
    ClaimedPhase = static_cast<PhaseClaimed>(phase);
}

int QuestSequence::Threshold(int phase) const {
    return mPhaseStarAmount[static_cast<std::size_t>(phase)].Amount;
}

double QuestSequence::RemainingTime(std::int64_t now) const {
    // Started at 1000, the sequence has 0 seconds left at 87400 and still runs, since IsFinished
    // asks for less than zero.
    return static_cast<double>(AvailableTime) - static_cast<double>(now - StartTime);
}

int QuestSequence::MaxStars() const { return Threshold(2); }

int QuestSequence::StarAmount() const { return SecureInt::Decrypt(mEncriptedStarAmount); }

void QuestSequence::AddStar(int amount) {
    // Summed in a wider type so a huge amount cannot overflow before the clamp; 45 plus 15 is
    // stored as 50.
    const long long sum = static_cast<long long>(StarAmount()) + amount;
    mEncriptedStarAmount = SecureInt::Encrypt(static_cast<int>(std::clamp<long long>(sum, 0, MaxStars())));
    OnSequenceUpdated.Invoke();
    // A phase reached while the window is closed, or just before the game is
    // killed, is paid now and saved with the stars, never lost.
    CheckToClaimRewards();
    if (auto* quests = QuestManager::Instance()) quests->Save();
}

bool QuestSequence::CheckToClaimRewards() {
    bool paid = false;
    for (int phase = static_cast<int>(ClaimedPhase); phase < 3; ++phase) {
        if (StarAmount() < Threshold(phase)) break;
        // The phase is marked before its reward is granted, so a nested call starts after it.
        ClaimedPhase = static_cast<PhaseClaimed>(phase + 1);
        mRewards[static_cast<std::size_t>(phase)].Claim({0, 0}, true);
        paid = true;
    }
    return paid;
}

bool QuestSequence::IsAnyUnClaimedQuestAvailable() const {
    return std::any_of(Quests.begin(), Quests.end(), [](const Quest* q) { return q && q->Finished() && !q->Claimed; });
}
