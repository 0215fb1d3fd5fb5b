#pragma once
#include "engine/World.hpp"

class UIStagePanel;

// The level map's panel, named "StageMenu", under panels.
UIStagePanel& BuildStagePanel(engine::World& world, engine::GameObject& panels);
