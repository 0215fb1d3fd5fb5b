/*
 * Reads the generated PNGs back from disk and lays them out on one sheet for viewing: a row for
 * each face set, then the backgrounds with a mock game screen at the end of their row, then a grid
 * of the interface pieces. The faces, backgrounds and ui folders must be written before
 * writeContactSheet runs, because loadPng throws on the first file it cannot read. Later draws
 * cover earlier ones, so the order of calls sets what lies on top.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Generators.hpp"

namespace assetgen {
namespace {

// The rectangle must lie inside src, since at() does not check its indices.
Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.at(i, j) = src.at(x + i, y + j);
    return out;
}

// Stretches the middle and keeps the corners, the way the game draws panels.
void nineSlice(Image& dst, const Image& src, float x, float y, float w, float h, int l, int t, int r, int b) {
    // Cut lines in the source, then the matching ones in the target. A header 520 wide at x = 10
    // with margins of 48 has lines at 10, 58, 482 and 530, so only the middle stretches. Opposite
    // margins must fit within the source size.
    const int sx[4] = {0, l, src.w - r, src.w};
    const int sy[4] = {0, t, src.h - b, src.h};
    const float dx[4] = {x, x + l, x + w - r, x + w};
    const float dy[4] = {y, y + t, y + h - b, y + h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            drawScaled(dst, crop(src, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]), dx[i], dy[j],
                       dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
}

void fitInto(Image& dst, const Image& src, float x, float y, float box) {
    // Capped at 1, so small pictures are centred at their own size and only larger ones shrink:
    // 276 x 138 in a box of 138 becomes 138 x 69.
    const float s = std::min(1.0f, box / std::max(src.w, src.h));
    const float w = src.w * s, h = src.h * s;
    drawScaled(dst, src, x + (box - w) / 2, y + (box - h) / 2, w, h);
}

// A game screen put together from the kit, to judge the pieces side by side.
Image mockScreen(const fs::path& dir) {
    Image screen(540, 960);
    auto ui = [&](const char* n) { return loadPng(dir / "ui" / (std::string(n) + ".png")); };
    drawScaled(screen, loadPng(dir / "backgrounds" / "3.png"), 0, 0, 540, 960);
    nineSlice(screen, ui("panel_header"), 10, 8, 520, 110, 48, 44, 48, 64);
    drawScaled(screen, ui("coin"), 40, 28, 56, 56);
    drawScaled(screen, ui("progress_frame"), 110, 40, 250, 40);
    Image fillBar = ui("progress_fill");
    // Cutting the bar before scaling shows partial progress; the picture must be at least 240 x
    // 40.
    drawScaled(screen, crop(fillBar, 0, 0, 240, 40), 116, 45, 160, 30);
    drawScaled(screen, ui("icon_settings"), 450, 28, 60, 60);
    const char* sets[] = {"fruits", "animals", "sweets", "objects", "shapes"};
    char n[8];
    // The lower layer comes first so the upper one covers it. It has 5 x 5 tiles, shifted by 38
    // and 40, half a step each way, so each peeks out between four upper tiles.
    for (int layer = 1; layer >= 0; --layer)
        for (int row = 0; row < 6 - layer; ++row)
            for (int col = 0; col < 6 - layer; ++col) {
                // A fixed formula instead of random picks keeps the screen the same on each run;
                // the remainder keeps the number within the set.
                std::snprintf(n, sizeof n, "%02d", (row * 5 + col * 3 + layer * 7) % kFacesPerSet);
                Image f = loadPng(dir / "faces" / sets[(row + col) % 5] / (std::string(n) + ".png"));
                if (layer == 1)
                    for (auto& c : f.px) c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
                drawScaled(screen, f, 45 + col * 76 + layer * 38, 190 + row * 80 + layer * 40, 80, 80);
            }
    nineSlice(screen, ui("deck_bar"), 14, 710, 512, 130, 64, 60, 64, 64);
    for (int i = 0; i < 7; ++i) drawScaled(screen, ui("deck_slot"), 40 + i * 66, 740, 62, 62);
    for (int i = 0; i < 2; ++i) drawScaled(screen, loadPng(dir / ("faces/fruits/0" + std::to_string(i + 2) + ".png")), 40 + i * 66, 738, 62, 62);
    const char* perks[] = {"perk_hint", "perk_shuffle", "perk_undo"};
    for (int i = 0; i < 3; ++i) {
        drawScaled(screen, ui("button_round"), 110 + i * 120, 848, 100, 100);
        drawScaled(screen, ui(perks[i]), 124 + i * 120, 856, 72, 72);
    }
    return screen;
}

}  // namespace

void writeContactSheet(const fs::path& dir, const fs::path& out) {
    const int W = 1280, pad = 16;
    const int face = 50, faceStep = 52;
    // One slot more than there are backgrounds leaves room for the mock screen, and the 16:9
    // height matches its 540 x 960.
    const int bgStep = (W - 32) / (kBackgroundCount + 1), bgW = bgStep - 12, bgH = bgW * 16 / 9;
    const int cell = 150, perRow = 8;
    const auto& names = uiKitNames();
    // Rounds up, so 17 names take 3 rows of 8.
    const int uiRows = static_cast<int>((names.size() + perRow - 1) / perRow);
    // Must add up the same steps by which y advances below. The 5 is the number of face sets, so
    // another set needs a change here too.
    const int H = pad + 5 * faceStep + pad + bgH + pad + uiRows * (cell + 8) + pad;
    Image sheet(W, H);
    // A constant distance far inside gives full coverage, so the gradient fills the whole sheet.
    fill(sheet, [](Vec2) { return -1e6f; }, vertical(0, hex(0xF4EEFF), static_cast<float>(H), hex(0xE4DAF7)));

    int y = pad;
    char n[8];
    for (const auto& set : faceSetNames()) {
        for (int i = 0; i < kFacesPerSet; ++i) {
            std::snprintf(n, sizeof n, "%02d", i);
            drawScaled(sheet, loadPng(dir / "faces" / set / (std::string(n) + ".png")), 16 + i * faceStep, y, face, face);
        }
        y += faceStep;
    }
    y += pad;
    for (int i = 0; i < kBackgroundCount; ++i)
        drawScaled(sheet, loadPng(dir / "backgrounds" / (std::to_string(i) + ".png")), 16 + i * bgStep, y, bgW, bgH);
    drawScaled(sheet, mockScreen(dir), 16 + kBackgroundCount * bgStep, y, bgW, bgH);
    y += bgH + pad;
    for (size_t i = 0; i < names.size(); ++i) {
        // Remainder and quotient give column and row: piece 9 lands in column 1 of row 1, at x =
        // 16 + 158 = 174.
        const float x = 16.0f + (i % perRow) * (cell + 8), cy = static_cast<float>(y + (i / perRow) * (cell + 8));
        // Limits the fill to this cell; without it each plate would test every pixel of the sheet.
        const Box b{x, cy, x + cell, cy + cell};
        fill(sheet, roundRect({x + cell / 2.0f, cy + cell / 2.0f}, {cell / 2.0f, cell / 2.0f}, 18), hex(0xA99AE6), &b);
        fitInto(sheet, loadPng(dir / "ui" / (names[i] + ".png")), x + 6, cy + 6, cell - 12);
    }
    savePng(sheet, out);
}

}  // namespace assetgen
