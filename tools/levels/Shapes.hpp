#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/Board.hpp"

namespace levels {

// The outlines layouts are cut from. Each is mirror-symmetric left to right
// and gives every point of the board a "depth" in cell units (0 at its heart,
// growing outwards), so one threshold cuts a sheet and a lower threshold the
// smaller sheet above it.
int ShapeCount();
const std::string& ShapeName(int shape);
int ShapeIndex(const std::string& name);  // -1 when unknown
// x: columns right of the board centre, y: rows below it.
double ShapeDepth(int shape, double x, double y);

struct ShapeParams {
    int shape = 0;
    int tiles = 9;
    int sheets = 1;
    int spread = 60;  // hundredths of a cell the outline shrinks by per sheet
};

// The cells of a layout of exactly `tiles` cells on exactly `sheets` sheets,
// mirror-symmetric left to right, every tile above sheet 0 resting on at
// least two tiles of the sheet below. `variant` seeds the small variations
// (stretch and shift of the outline). Empty when the shape cannot hold it.
std::optional<std::vector<Cell>> CutLayout(const ShapeParams& params, std::uint64_t variant);

}  // namespace levels
