#pragma once
#include "engine/World.hpp"

// A screen built from the UI tree to show what the renderer does until the
// real screens exist: panels, buttons, the two board grids and Farsi texts.
struct DemoScreenOptions {
    // 145 fills a 9 x 9 and an 8 x 8 sheet; more go onto further sheets.
    int tiles = 145;
    // Texts beyond the screen's own are added as small labels over the board.
    int texts = 0;
};

engine::GameObject& BuildDemoScreen(engine::World& world, const DemoScreenOptions& options = {});
