#pragma once
#include "engine/World.hpp"

class UIMenuPanel;

// The home screen's panel, named "Menu", under panels.
UIMenuPanel& BuildMenuPanel(engine::World& world, engine::GameObject& panels);
