#pragma once
#include <string>
#include <vector>

#include "app/Scenarios.hpp"

// The scripted starts; each lives in its own file of this folder.
namespace scenarios {

// A later launch at level 23, waiting until the menu has opened.
Scenario Menu();
// The same launch, on to the level map.
Scenario Map();

// Saved progress of a player who has reached unlockedLevel, written before the first frame.
void SeedProgress(int unlockedLevel);

std::vector<Scenario> All();

}  // namespace scenarios
