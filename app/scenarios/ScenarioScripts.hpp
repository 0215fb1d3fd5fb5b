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
// A fresh start into level 1 until the how-to-play lesson can be closed.
Scenario Tutorial();
// For scripts that play level 1 from a fresh start: waits for the how-to-play
// lesson and closes it as a player would, once it can be closed; returns at
// once when no lesson comes up.
engine::Routine CloseHowToPlay(engine::World& world);

std::vector<Scenario> All();

}  // namespace scenarios
