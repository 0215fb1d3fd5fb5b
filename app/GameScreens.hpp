#pragma once
#include <string>

#include "engine/World.hpp"
#include "ui/MakerPages.hpp"

// The screens of the two scenes, built from their descriptions in content/screens/.

// The start-up screen with the update window and the dialog boxes (LoginUI),
// the alerts and the loading cover: all of it survives the change to the play scene.
void BuildLoginScreens(engine::World& world, const std::string& version);

// The play scene's interface (GameUI: backgrounds, panels, windows, header,
// effects, lessons and GUIManager) and the big reward overlay; the settings
// window opens the maker's pages.
void BuildGameScreens(engine::World& world, const MakerPages& pages = {});
