#pragma once
#include <vector>

#include "app/Scenarios.hpp"

// The scripted starts; each lives in its own file of this folder.
namespace scenarios {

// Waits on the start-up screen until the menu panel is open.
Scenario Menu();
// From the menu, a window, a question box and a notice over each other.
Scenario Frames();

std::vector<Scenario> All();

}  // namespace scenarios
