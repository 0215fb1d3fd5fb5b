#pragma once
#include "engine/Object.hpp"

// Praise during play, kept for a later tuning pass: the check is switched off.
class HypeAI : public engine::Behaviour {
public:
    void CheckForHype();

private:
    // A praise pop-up when percent beats a random whole number 0..99.
    void RandomHype(float percent);
};
