#pragma once
#include <string>

#include "progression/AchivmnetAndQuestType.hpp"

// One of an achievement's three goals and the coins it pays.
class AchivmentPhase {
public:
    int Goal = 1;
    int Reward = 0;

    bool Claimed() const { return mCalimed; }
    void ChangeClaim(bool claimed) { mCalimed = claimed; }

private:
    bool mCalimed = false;
};

// A long-term goal over one countable action, in three rising phases.
class Achivment {
public:
    AchivmnetAndQuestType Type = AchivmnetAndQuestType::PassLevel;
    std::string Icon;
    AchivmentPhase FirstPhase;
    AchivmentPhase SecondPhase;
    AchivmentPhase ThirdPhase;

    int Number() const { return mNumber; }
    // The first phase not yet reached and claimed (the third once all are).
    AchivmentPhase& CurrentPhase();
    const AchivmentPhase& CurrentPhase() const;
    AchivmentPhase& Phase(int index);
    float Progress() const;
    std::string ProgressAmount() const;
    void Change(int amount);
    void Add(int amount);
    bool IsCompleted() const;
    // The current phase's goal is reached and not yet paid.
    bool IsClaimable() const;
    // Pays the current phase once; refused while it is not claimable.
    bool Claim();
    std::string Name() const;
    std::string Description() const;

private:
    int mNumber = 0;
};
