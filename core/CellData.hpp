#pragma once
#include "engine/Math.hpp"

// One occupied cell of an authored layout. Pos.x is the row from the top,
// Pos.y the column from the left, both from 1.
struct CellData {
    int SheetNumber = 0;
    engine::Vector2 Pos;
    // Authoring flag only; every listed cell is dealt.
    bool IsAvalable = true;
};
