#pragma once
#include <optional>
#include <string>

#include "engine/Math.hpp"
#include "progression/AchivmnetAndQuestType.hpp"
#include "progression/Reward.hpp"

// One small goal of the day over a countable action. Sequences refer to the
// catalogue's quests, so progress lives here.
class Quest {
public:
    enum class Hardness { Easy = 0, Normal = 1, Hard = 2 };

    Quest() = default;
    Quest(AchivmnetAndQuestType type, int goal, int amount);

    AchivmnetAndQuestType TypeOfQuest = AchivmnetAndQuestType::PassLevel;
    int Goal = 1;
    Hardness HardnessOfQuest = Hardness::Easy;
    // Progress, always within 0..Goal.
    int Amount = 0;
    bool Claimed = false;

    // Quest stars: 5 easy, 10 normal, 20 hard.
    const Reward& StarReward();
    // The icon of the first achievement of the same action; empty when none.
    const std::string& Icon();
    bool Finished() const { return Amount >= Goal; }
    void ChangeAmount(int amount);
    void AddAmount(int amount);
    // Pays the stars once, flying from `pos`; a quest not finished or already
    // paid gives nothing.
    void Claim(engine::Vector2 pos);
    void SetClaim(bool claimed) { Claimed = claimed; }
    void Skip();

    static int StarsFor(Hardness hardness);

private:
    std::optional<Reward> mReward;
    std::optional<std::string> mIcon;
};

// The line the quest window shows for a quest.
class QuestExtention {
public:
    static std::string Description(const Quest& quest);
};
