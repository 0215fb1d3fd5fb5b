#pragma once
#include <cstdint>
#include <vector>

#include "engine/Event.hpp"
#include "progression/Quest.hpp"
#include "progression/Reward.hpp"

// The day's five quests and the stars collected through them. Three star
// thresholds each pay a reward once per sequence.
class QuestSequence {
public:
    enum class PhaseClaimed { Unclaimed = 0, PhaseOneClaimed = 1, PhaseTwoClaimed = 2, PhaseThreeClaimed = 3 };

    // `claimedPhase` is the phase already paid; a store written before it was
    // kept has none, and the phases reached then count as paid.
    QuestSequence(std::vector<Quest*> quests, std::int64_t startTime, int starCount,
                  std::optional<int> claimedPhase = std::nullopt);

    std::int64_t AvailableTime = 86400;
    std::vector<Reward> mRewards;
    std::vector<Reward> mPhaseStarAmount;
    int StarOfVideo = 5;
    std::int64_t StartTime = 0;
    std::vector<Quest*> Quests;
    engine::Event<> OnSequenceUpdated;
    PhaseClaimed ClaimedPhase = PhaseClaimed::Unclaimed;

    // Seconds left of the sequence's day at `now`; negative once it expired.
    double RemainingTime(std::int64_t now) const;
    bool IsFinished(std::int64_t now) const { return RemainingTime(now) < 0; }
    int MaxStars() const;
    int StarAmount() const;
    // The star bar has room left: a video's stars are still worth offering.
    bool HasStarsToWin() const { return StarAmount() < MaxStars(); }
    void AddStar(int amount);
    // Pays every phase reached and not yet paid, in order. True when it paid.
    bool CheckToClaimRewards();
    bool IsAnyUnClaimedQuestAvailable() const;

private:
    int Threshold(int phase) const;
    int mEncriptedStarAmount;
};
