#pragma once
#include <vector>

#include "app/Scenarios.hpp"

// The scripted starts; each lives in its own file of this folder.
namespace scenarios {

// Waits on the start-up screen until the menu panel is open.
Scenario Menu();
// First launch: level 1 dealt, tiles tapped into the deck through the board.
Scenario Level();
// A tall layout in play: covered tiles grey under the sheets above.
Scenario LevelStack();

std::vector<Scenario> All();

}  // namespace scenarios
