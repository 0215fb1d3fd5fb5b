#pragma once
#include <string>

#include "progression/Reward.hpp"

// One segment of the lucky wheel: its gift, its weight in the draw and its picture.
struct DailyGift {
    ::Reward Reward;
    float Chance = 0.1f;
    std::string Icon;
};
