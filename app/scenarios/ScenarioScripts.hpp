#pragma once
#include <vector>

#include "app/Scenarios.hpp"

// The scripted starts; each lives in its own file of this folder.
namespace scenarios {

// Waits on the start-up screen until the menu panel is open.
Scenario Menu();
// Plays level 1 to a win and waits on the end window with its stars and buttons.
Scenario Win();
// A fresh start into level 1 until the how-to-play lesson can be closed.
Scenario Tutorial();
// First launch: level 1 dealt, tiles tapped into the deck through the board.
Scenario Level();

std::vector<Scenario> All();

}  // namespace scenarios
