#pragma once
#include "engine/Object.hpp"
#include "engine/World.hpp"

class TutorialManager;

namespace screens {

// The lesson layer of the play scene: the TutorialManager with one window per
// lesson under it, drawn above the panels and the header.
TutorialManager& BuildTutorials(engine::World& world, engine::GameObject& canvas);

}  // namespace screens
