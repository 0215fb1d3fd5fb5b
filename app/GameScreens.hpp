#pragma once
#include <string>

#include "engine/World.hpp"

// The screens of the two scenes, built in code from the generated UI kit.

// The start-up screen, the dialog boxes, the alerts and the loading overlay,
// with UIManager: all of it survives the change to the play scene.
void BuildLoginScreens(engine::World& world, const std::string& version);

// The play scene's interface: background, the eight panels, the header's
// coin counter, the lock overlay and GUIManager.
void BuildGameScreens(engine::World& world);
