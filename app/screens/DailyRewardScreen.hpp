#pragma once
#include "engine/World.hpp"

class UIDailyReward;

// The daily-reward panel, named "DailyReward", under panels.
UIDailyReward& BuildDailyRewardPanel(engine::World& world, engine::GameObject& panels);
