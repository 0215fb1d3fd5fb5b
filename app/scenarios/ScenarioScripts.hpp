#pragma once
#include <vector>

#include "app/Scenarios.hpp"

// The scripted starts; each lives in its own file of this folder.
namespace scenarios {

// Waits on the start-up screen until the menu panel is open.
Scenario Menu();
// From the menu, a window, a question box and a notice over each other.
Scenario Frames();
// Opens the first chest, skips its big reward and holds on the one queued after it.
Scenario BigReward();
// First launch: level 1 dealt, tiles tapped into the deck through the board.
Scenario Level();

std::vector<Scenario> All();

}  // namespace scenarios
