/*
 * Draws the interface pictures (panels, buttons, icons, rewards, the logo, lesson pointers and the
 * lucky wheel) and saves each as a PNG under ui/. The table in kit() pairs a file name with a
 * function that returns a finished Image; generateUiKit runs them all, and uiKitNames reads only
 * the names. A picture is made by building shapes as distance functions, combining them, and
 * painting them onto a new Image from back to front, so the order of the paint calls decides what
 * covers what. Coordinates are pixels with y growing downwards, and most shapes are placed for one
 * fixed canvas size.
 */
#include <cmath>
#include <functional>
#include <map>

#include "Generators.hpp"

namespace assetgen {
namespace {

// A raised, glossy candy shape: soft shadow, a darker lip below, a gradient body,
// lit rim and a glassy highlight across the top.
void candy(Image& img, const Sdf& body, Box box, Color base, float lip = 7) {
    // The lip is the body itself shifted down; only the strip below the body stays visible once
    // the body is painted over it.
    const Sdf under = moved(body, {0, lip});
    shadow(img, under, {0, 4}, 5, hex(0x2B1E4A, 0.32f));
    fill(img, under, darken(base, 0.32f));
    // box must be the bounds of body, because it places the gradient and the highlight but does
    // not clip anything. For button() the body is centred at (128, 50) with half sizes 120 and 44,
    // which gives 8, 6, 248, 94.
    fill(img, body, vertical3(box.y0, lighten(base, 0.3f), (box.y0 + box.y1) / 2, base, box.y1, darken(base, 0.08f)));
    bevel(img, body, 6, 0.35f, 0.12f);
    const float h = box.y1 - box.y0, w = box.x1 - box.x0;
    const float r = std::min(w, h) * 0.3f;
    // The highlight covers 10% to 44% of the height: for a box from y 6 to 94 that is about 15 to
    // 45. Intersecting with the body trims it on round shapes, where the bar would stick out at
    // the corners.
    const Sdf gloss = intersect(body, roundRect({(box.x0 + box.x1) / 2, box.y0 + h * 0.27f},
                                                {w / 2 - r * 0.6f, h * 0.17f}, h * 0.17f));
    fill(img, gloss, vertical(box.y0, hex(0xFFFFFF, 0.55f), box.y0 + h * 0.45f, hex(0xFFFFFF, 0.08f)));
    // Outlining the union draws one line around body and lip together, with no line between them.
    fill(img, outline(unite(body, under), 2.2f), withAlpha(darken(base, 0.5f), 0.55f));
}

// A white glyph that sits on any coloured button.
void whiteIcon(Image& img, const Sdf& s) {
    shadow(img, s, {0, 3.5f}, 2.5f, hex(0x1B1240, 0.35f));
    // The gradient spans the image, not the glyph, so icons of the same size share the same
    // shading whatever their shape.
    fill(img, s, vertical(0, hex(0xFFFFFF), static_cast<float>(img.h), hex(0xE6ECFF)));
    fill(img, outline(s, 1.2f), hex(0x1B1240, 0.18f));
}

// Both coordinates are taken from the width, so this expects a square image. On a 96 pixel icon
// the bar runs from (19.2, 19.2) to (76.8, 76.8). It has to be painted after the glyph it crosses
// out.
void slash(Image& img) {
    const float w = static_cast<float>(img.w);
    const Sdf s = segment({w * 0.2f, w * 0.2f}, {w * 0.8f, w * 0.8f}, w * 0.1f);
    // The white copy is grown by 3 pixels and painted first, leaving a pale edge that separates
    // the red bar from the glyph.
    fill(img, rounded(s, 3), hex(0xFFFFFF));
    fill(img, s, vertical(0, hex(0xFF6B6B), w, hex(0xD62C2C)));
}

Image button(Color base) {
    Image img(256, 112);
    candy(img, roundRect({128, 50}, {120, 44}, 36), {8, 6, 248, 94}, base);
    return img;
}

// The centre sits above the middle to leave room for the lip and the shadow. At size 128 the
// radius is 52.5 and the centre is at y 58.9, so the face ends at 111.4 and the lip at 117.8.
Image roundButton(Color base, int size) {
    Image img(size, size);
    const float r = size * 0.41f;
    const Vec2 c{size / 2.0f, size * 0.46f};
    candy(img, circle(c, r), {c.x - r, c.y - r, c.x + r, c.y + r}, base, size * 0.05f);
    return img;
}

// Rounding grows a shape outwards, so the points are first drawn short to make the tips end at r:
// for r = 56, 51.5 + 4.5. The notches are at half the radius of the points.
Sdf starShape(Vec2 c, float r) { return rounded(star(c, 5, r * 0.92f, r * 0.46f), r * 0.08f); }

// Both versions use the same shape at the same place, so one can replace the other on screen
// without a shift.
Image starImage(bool filled) {
    Image img(128, 128);
    const Vec2 c{64, 66};
    const Sdf s = starShape(c, 56);
    if (filled) {
        shadow(img, s, {0, 5}, 4, hex(0x7A3A00, 0.35f));
        fill(img, s, vertical(10, hex(0xFFF07A), 120, hex(0xFFA800)));
        bevel(img, s, 8, 0.45f, 0.2f);
        fill(img, intersect(s, ellipse({52, 44}, {34, 20})), hex(0xFFFFFF, 0.35f));
        fill(img, outline(s, 3.2f), hex(0xD9780A));
    } else {
        fill(img, s, vertical(10, hex(0x9AA3C0), 120, hex(0xC5CCE0)));
        // Cutting away a copy moved down by 6 leaves a strip along the upper edges only. Painted
        // dark, it reads as a shadow falling into a hollow. The slots, bars and panels below use
        // the same trick, and a copy moved up gives a light strip along the lower edge.
        fill(img, subtract(s, moved(s, {0, 6})), hex(0x4A4F73, 0.35f));
        fill(img, outline(s, 3.2f), hex(0x7C84A6));
    }
    return img;
}

Image coinImage() {
    Image img(96, 96);
    const Vec2 c{48, 46};
    shadow(img, circle(c, 42), {0, 4}, 3, hex(0x6A3A00, 0.35f));
    fill(img, circle({c.x, c.y + 3}, 42), hex(0xD07A00));
    fill(img, circle(c, 42), vertical(4, hex(0xFFD54A), 88, hex(0xF29A00)));
    // This gradient runs from dark to light, the reverse of the coin's own, so the middle looks
    // sunken inside the rim.
    fill(img, circle(c, 31), vertical(15, hex(0xFFB300), 77, hex(0xFFE07A)));
    const Sdf s = starShape(c, 20);
    // A light copy 1.5 pixels lower shows under the darker star and makes it look stamped into the
    // metal.
    fill(img, moved(s, {0, 1.5f}), hex(0xFFF1B0, 0.9f));
    fill(img, s, hex(0xE48C00));
    fill(img, outline(circle(c, 42), 2.4f), hex(0xC06A00));
    fill(img, intersect(circle(c, 40), ellipse({40, 26}, {22, 11})), hex(0xFFFFFF, 0.45f));
    return img;
}

// x is the centre line and y0 and y1 are the ends, with y0 the upper one; the strap is 14 pixels
// wide.
void strap(Image& img, float x, float y0, float y1) {
    fill(img, roundRect({x, (y0 + y1) / 2}, {7, (y1 - y0) / 2}, 3), vertical(y0, hex(0xFFE27A), y1, hex(0xE8A317)));
}

// Both states share one body, and the lid changes place in the paint order. An open lid is painted
// before the body, so it stands behind it, while a closed lid is painted after and overlaps the
// body's top.
Image chestImage(bool open) {
    Image img(160, 144);
    const Sdf body = roundRect({80, 100}, {64, 34}, 12);
    const Color wood = hex(0xC2743A);
    shadow(img, body, {0, 6}, 5, hex(0x3A1A00, 0.35f));
    if (open) {
        // The lid tipped back, seen from inside, and the treasure's light.
        const Sdf lid = rounded(polygon({{24, 14}, {136, 14}, {146, 66}, {14, 66}}), 6);
        fill(img, lid, vertical(14, hex(0x8A4A1E), 66, hex(0x6B3512)));
        fill(img, outline(lid, 2.4f), hex(0x4A2208));
        strap(img, 44, 10, 70);
        strap(img, 116, 10, 70);
        // Painted over the lid but under the body, so the light falls on the lid's inside and
        // seems to rise from the chest.
        glow(img, ellipse({80, 64}, {58, 12}), 34, hex(0xFFF3B0, 0.85f));
    }
    fill(img, body, vertical(66, lighten(wood, 0.1f), 134, darken(wood, 0.25f)));
    bevel(img, body, 5, 0.25f, 0.15f);
    for (float y : {92.0f, 112.0f}) fill(img, segment({24, y}, {136, y}, 1.6f), hex(0x7A3E12, 0.35f));
    if (open) {
        // The dark mouth has to come before the coins, which lie on top of it. The last coin in
        // the list is the front one.
        fill(img, roundRect({80, 70}, {60, 8}, 6), hex(0x4A2208));
        for (Vec2 p : {Vec2{52, 64}, Vec2{70, 58}, Vec2{90, 60}, Vec2{108, 65}, Vec2{80, 66}}) {
            fill(img, circle(p, 10), vertical(p.y - 10, hex(0xFFE27A), p.y + 10, hex(0xF2A000)));
            fill(img, outline(circle(p, 10), 1.6f), hex(0xC06A00));
        }
    } else {
        const Sdf lid = roundRect({80, 58}, {68, 26}, 22);
        fill(img, lid, vertical(32, lighten(wood, 0.25f), 84, wood));
        bevel(img, lid, 6, 0.35f, 0.12f);
        fill(img, intersect(lid, ellipse({80, 44}, {52, 9})), hex(0xFFFFFF, 0.22f));
        fill(img, outline(lid, 2.4f), hex(0x4A2208));
    }
    // The straps are painted after the lid so that they cross it. When closed they start at 32,
    // the lid's top edge (58 - 26); when open they start at 70, where the lid's own straps end.
    strap(img, 44, open ? 70 : 32, 134);
    strap(img, 116, open ? 70 : 32, 134);
    fill(img, outline(body, 2.4f), hex(0x4A2208));
    // The open chest needs its plate 8 pixels lower: it then begins at 74 instead of 66, leaving
    // more of the mouth clear. The keyhole below moves by the same 8 and stays 2 above the plate's
    // centre.
    const Sdf plate = roundRect({80, open ? 90.0f : 82.0f}, {13, 16}, 5);
    fill(img, plate, vertical(66, hex(0xFFE27A), 98, hex(0xE8A317)));
    fill(img, outline(plate, 1.8f), hex(0x9A5A00));
    const float ky = open ? 88.0f : 80.0f;
    fill(img, unite(circle({80, ky}, 4.5f), polygon({{77, ky}, {83, ky}, {85, ky + 11}, {75, ky + 11}})), hex(0x4A2208));
    return img;
}

// Every length is multiplied by s and measured from c, which lies between the shackle and the
// middle of the body. The legs reach c.y + 2s while the body starts at c.y - 10s and is painted
// later, so the lower 12s of each leg is hidden. Angles from pi to 2 pi give the upper half of the
// ring because y grows downwards.
void drawLock(Image& img, Vec2 c, float s) {
    const Sdf shackle = unite({arc({c.x, c.y - 12 * s}, 20 * s, 10 * s, kPi, 2 * kPi),
                               segment({c.x - 20 * s, c.y - 12 * s}, {c.x - 20 * s, c.y + 2 * s}, 10 * s),
                               segment({c.x + 20 * s, c.y - 12 * s}, {c.x + 20 * s, c.y + 2 * s}, 10 * s)});
    const Sdf body = roundRect({c.x, c.y + 16 * s}, {32 * s, 26 * s}, 10 * s);
    shadow(img, unite(shackle, body), {0, 4 * s}, 3 * s, hex(0x2B1E4A, 0.35f));
    fill(img, shackle, vertical(c.y - 40 * s, hex(0xE3E9EE), c.y, hex(0x90A4AE)));
    fill(img, outline(shackle, 2 * s), hex(0x546E7A));
    fill(img, body, vertical(c.y - 10 * s, hex(0xFFDA55), c.y + 42 * s, hex(0xF09A00)));
    bevel(img, body, 6 * s, 0.4f, 0.15f);
    fill(img, outline(body, 2.4f * s), hex(0xB86A00));
    fill(img, unite(circle({c.x, c.y + 12 * s}, 6.5f * s),
                    polygon({{c.x - 3.5f * s, c.y + 12 * s}, {c.x + 3.5f * s, c.y + 12 * s},
                             {c.x + 5 * s, c.y + 28 * s}, {c.x - 5 * s, c.y + 28 * s}})),
         hex(0x6A3A00));
}

Image lockImage() {
    Image img(112, 112);
    // At scale 1.25 the body runs from y 37.5 to 102.5, which leaves the shadow space within the
    // 112 pixels.
    drawLock(img, {56, 50}, 1.25f);
    return img;
}

// The no-ads reward: a screen playing an ad, struck through.
Image giftNoAds() {
    Image img(128, 128);
    const Sdf frame = roundRect({64, 60}, {50, 38}, 12);
    shadow(img, frame, {0, 4}, 4, hex(0x1B1240, 0.35f));
    fill(img, frame, vertical(22, hex(0x6A5AC8), 98, hex(0x3A2A8A)));
    fill(img, roundRect({64, 58}, {40, 28}, 7), vertical(30, hex(0xBFE8FF), 86, hex(0x7CC4F5)));
    fill(img, rounded(polygon({{56, 44}, {78, 58}, {56, 72}}), 2), hex(0xFFFFFF));
    fill(img, roundRect({64, 106}, {20, 5}, 4), hex(0x3A2A8A));
    fill(img, outline(frame, 2.2f), hex(0x24185A));
    // Last, so the bar crosses the frame, the screen and the play mark alike.
    slash(img);
    return img;
}

// A wheel ticket: a golden stub with notched sides and a star.
Image giftTicket() {
    Image img(128, 128);
    const Vec2 c{64, 62};
    // The notches are cut while the ticket is still level, with their circles centred on its side
    // edges (64 - 54 = 10 and 64 + 54 = 118), and then the whole is tilted. The perforation and
    // the star need the same centre and angle, or they would slide off the ticket.
    const Sdf body = turned(subtract(roundRect(c, {54, 32}, 8), unite(circle({10, 62}, 11), circle({118, 62}, 11))), c,
                            -0.26f);
    shadow(img, body, {0, 4}, 4, hex(0x6A3A00, 0.35f));
    fill(img, body, vertical(28, hex(0xFFD54A), 96, hex(0xF29A00)));
    bevel(img, body, 5, 0.35f, 0.15f);
    for (int i = 0; i < 5; ++i) {
        // Five dashes start at 40, 51, 62, 73 and 84; the last ends at 89, inside the level
        // ticket's span of 30 to 94.
        const float y = 40.0f + 11.0f * static_cast<float>(i);
        fill(img, turned(segment({88, y}, {88, y + 5}, 1.6f), c, -0.26f), hex(0xB36A10, 0.7f));
    }
    const Sdf mark = turned(starShape({54, 62}, 20), c, -0.26f);
    fill(img, moved(mark, {0, 1.5f}), hex(0xFFF1B0, 0.9f));
    fill(img, mark, hex(0xE0262E));
    fill(img, outline(body, 2.2f), hex(0xC06A00));
    return img;
}

Image badgeImage() {
    Image img(48, 48);
    const Vec2 c{24, 23};
    shadow(img, circle(c, 20), {0, 2}, 2, hex(0x5A0000, 0.35f));
    fill(img, circle(c, 20), hex(0xFFFFFF));
    // The smaller red disc leaves a white ring 3.5 pixels wide.
    fill(img, circle(c, 16.5f), vertical(6, hex(0xFF7A7A), 40, hex(0xE0262E)));
    fill(img, ellipse({21, 15}, {8, 4.5f}), hex(0xFFFFFF, 0.5f));
    return img;
}

// state is 0 for locked, 1 for current and 2 for passed. It indexes the colour array directly
// without a range check, so callers must pass one of these three.
Image levelButton(int state) {
    const Color colours[] = {hex(0x9EA7BD), hex(0xFFA53A), hex(0x5CCB4A)};
    Image img(144, 144);
    const Vec2 c{72, 64};
    // The glow goes under the candy shape so that only the part outside the disc shows.
    if (state == 1) glow(img, circle(c, 54), 16, hex(0xFFF6A0, 0.9f));
    candy(img, circle(c, 54), {18, 10, 126, 118}, colours[state], 7);
    if (state == 1) fill(img, outline(circle(c, 58), 4), hex(0xFFFFFF, 0.9f));
    if (state == 2) {
        // Passed levels carry a small gold star at the rim; the number goes in the middle
        // (a locked level's too: the map puts a padlock at its rim).
        Image s = starImage(true);
        drawScaled(img, s, 96, 86, 40, 40);
    }
    return img;
}

Image deckSlot() {
    Image img(128, 128);
    const Sdf slot = roundRect({64, 64}, {56, 56}, 20);
    // The slot is translucent, so whatever lies behind it shows through.
    fill(img, slot, hex(0x2E1F5C, 0.28f));
    fill(img, subtract(slot, moved(slot, {0, 6})), hex(0x1A1040, 0.3f));
    fill(img, subtract(slot, moved(slot, {0, -3})), hex(0xFFFFFF, 0.45f));
    return img;
}

Image deckBar() {
    Image img(512, 176);
    const Sdf bar = roundRect({256, 82}, {246, 72}, 44);
    // The bar's face ends at y 154 and its lip at 163, so the 176 pixel height leaves room for the
    // shadow.
    candy(img, bar, {10, 10, 502, 154}, hex(0x8C6CF0), 9);
    const Sdf inner = roundRect({256, 84}, {228, 56}, 30);
    fill(img, inner, hex(0x3A2380, 0.32f));
    fill(img, subtract(inner, moved(inner, {0, 6})), hex(0x1A1040, 0.28f));
    fill(img, subtract(inner, moved(inner, {0, -3})), hex(0xFFFFFF, 0.35f));
    return img;
}

Image progressFrame() {
    Image img(384, 56);
    const Sdf cap = roundRect({192, 27}, {186, 24}, 24);
    shadow(img, cap, {0, 3}, 3, hex(0x1B1240, 0.3f));
    fill(img, cap, hex(0xFFFFFF));
    // The trough is inset by 6 on every side of the white cap. It is 36 pixels high with end
    // radius 18, the same as the shape in progressFill, so change both together.
    const Sdf in = roundRect({192, 27}, {180, 18}, 18);
    fill(img, in, vertical(9, hex(0x3D2E70), 45, hex(0x5B4A96)));
    fill(img, subtract(in, moved(in, {0, 4})), hex(0x140B30, 0.35f));
    return img;
}

Image progressFill() {
    Image img(384, 40);
    const Sdf cap = roundRect({192, 20}, {190, 18}, 18);
    fill(img, cap, vertical(2, hex(0x9BF57A), 38, hex(0x34B53A)));
    // Diagonal stripes written directly as a distance function, negative inside. They repeat every
    // 34 pixels and are 12 wide along x. On row 0, x = 25 gives 425 mod 34 = 17, the middle of a
    // stripe, with edges at 19 and 31. Adding 400 keeps the value positive, since fmod of a
    // negative number is negative and would break the pattern near the left edge.
    fill(img, intersect(cap, [](Vec2 p) { return std::fabs(std::fmod(p.x - p.y * 0.9f + 400, 34.0f) - 17) - 6; }),
         hex(0xFFFFFF, 0.14f));
    fill(img, intersect(cap, roundRect({192, 11}, {178, 5}, 5)), hex(0xFFFFFF, 0.5f));
    fill(img, outline(cap, 1.8f), hex(0x23862A, 0.7f));
    return img;
}

// A tile drawn at any angle, for the logo.
void drawTile(Image& img, Vec2 c, float s, float angle, const Sdf& symbol, Color ink) {
    // symbol is given upright in image coordinates and is turned here around the tile's centre, so
    // callers must not turn it first. The gradients are not turned: light keeps coming from above
    // however the tile leans.
    const Sdf top = turned(roundRect(c, {55 * s, 53 * s}, 22 * s), c, angle);
    const Sdf base = turned(roundRect({c.x, c.y + 9 * s}, {55 * s, 53 * s}, 22 * s), c, angle);
    shadow(img, base, {0, 6 * s}, 7 * s, hex(0x2B1E4A, 0.35f));
    fill(img, base, vertical(c.y, hex(0xE8C9A0), c.y + 62 * s, hex(0xC99B6B)));
    fill(img, top, vertical(c.y - 53 * s, hex(0xFFFDF7), c.y + 53 * s, hex(0xFBEBD2)));
    bevel(img, top, 7 * s, 0.7f, 0.12f);
    fill(img, outline(top, 1.8f * s), hex(0xD9B68C, 0.6f));
    const Sdf sym = turned(symbol, c, angle);
    fill(img, sym, vertical(c.y - 40 * s, lighten(ink, 0.25f), c.y + 40 * s, darken(ink, 0.1f)));
    bevel(img, sym, 5 * s, 0.35f, 0.15f);
}

Sdf sparkle(Vec2 c, float r) { return rounded(star(c, 4, r, r * 0.28f), 0.8f); }

Image logoImage() {
    Image img(384, 320);
    const Vec2 c{192, 160};
    const Sdf disc = circle(c, 132);
    shadow(img, disc, {0, 6}, 8, hex(0x2B1E4A, 0.3f));
    fill(img, disc, vertical(28, hex(0x9B7BFF), 292, hex(0x4F7CF2)));
    fill(img, intersect(disc, ellipse({192, 92}, {110, 56})), hex(0xFFFFFF, 0.18f));
    fill(img, outline(disc, 7), hex(0xFFFFFF));
    // The two tiles behind show their pictures on the side the front one leaves free.
    drawTile(img, {104, 150}, 1.15f, -0.3f, rounded(regular({80, 142}, 6, 24, kPi / 6), 2), hex(0x38A8F0));
    drawTile(img, {280, 150}, 1.15f, 0.3f, heart({304, 144}, 1.3f), hex(0xFF5A6E));
    // The front tile is painted last so that it covers the inner sides of the two behind.
    drawTile(img, {192, 172}, 1.35f, 0.0f, starShape({192, 166}, 44), hex(0xFFC21A));
    // The outline can reuse the star's plain coordinates only because this tile has angle 0; a
    // tilted tile would need the outline turned with it.
    fill(img, outline(starShape({192, 166}, 44), 2.6f), hex(0xD9780A));
    for (auto [p, r] : std::vector<std::pair<Vec2, float>>{{{98, 62}, 15}, {{292, 66}, 19}, {{312, 238}, 11}, {{74, 226}, 10}}) {
        fill(img, sparkle({p.x, p.y + 2}, r), hex(0x2B1E4A, 0.25f));
        fill(img, sparkle(p, r), hex(0xFFFFFF));
    }
    return img;
}

// Each tooth spans 0.58r to 1.02r from the centre and the disc reaches 0.74r, so the teeth are
// rooted in it with no gap. For r = 38 that is 22 to 38.8 against 28.1. The hole is cut from the
// finished union, so it goes through everything.
Sdf gear(Vec2 c, float r) {
    std::vector<Sdf> teeth{circle(c, r * 0.74f)};
    for (int k = 0; k < 8; ++k)
        teeth.push_back(turned(roundRect({c.x, c.y - r * 0.8f}, {r * 0.17f, r * 0.22f}, r * 0.06f), c, k * kPi / 4));
    return subtract(unite(std::move(teeth)), circle(c, r * 0.3f));
}

// Laid out for a 96 pixel icon at s = 1 and symmetric about y = 48, the height on which the sound
// waves in kit() are centred. It stays in the left part to leave them room.
Sdf speaker(float s) {
    return rounded(polygon({{22 * s, 38 * s}, {36 * s, 38 * s}, {54 * s, 22 * s}, {54 * s, 74 * s}, {36 * s, 58 * s}, {22 * s, 58 * s}}), 3 * s);
}

// The stems end at the centres of the note heads, and their tops (18 and 10) meet the upper
// corners of the slanted beam. The beam runs from 40.5 to 81.5, the outer edges of the two stems,
// so moving a stem means moving the beam.
Sdf note(float s) {
    return unite({turned(ellipse({34 * s, 70 * s}, {12 * s, 9 * s}), {34 * s, 70 * s}, -0.35f),
                  turned(ellipse({68 * s, 62 * s}, {12 * s, 9 * s}), {68 * s, 62 * s}, -0.35f),
                  roundRect({44 * s, 44 * s}, {3.5f * s, 26 * s}, 2 * s), roundRect({78 * s, 36 * s}, {3.5f * s, 26 * s}, 2 * s),
                  polygon({{40.5f * s, 18 * s}, {81.5f * s, 10 * s}, {81.5f * s, 24 * s}, {40.5f * s, 32 * s}})});
}

// shape must return a glyph laid out for 96 by 96 pixels, since nothing is scaled to fit.
Image iconImage(const std::function<Sdf()>& shape, bool off) {
    Image img(96, 96);
    whiteIcon(img, shape());
    if (off) slash(img);
    return img;
}

Image perkHint() {
    Image img(128, 128);
    const Vec2 c{64, 52};
    const Sdf bulb = rounded(unite(circle(c, 28), polygon({{48, 70}, {80, 70}, {74, 88}, {54, 88}})), 2);
    glow(img, circle(c, 30), 22, hex(0xFFF6A0, 0.8f));
    for (int k = 0; k < 7; ++k) {
        // Seven rays in steps of 30 degrees from pi to 2 pi fan over the upper half and leave the
        // bulb's neck free.
        const float a = kPi + k * kPi / 6;
        const Vec2 d{std::cos(a), std::sin(a)};
        fill(img, segment(c + d * 40, c + d * 52, 6), hex(0xFFFFFF));
    }
    shadow(img, bulb, {0, 3}, 3, hex(0x5A3A00, 0.3f));
    fill(img, bulb, radial({56, 42}, 44, hex(0xFFFBD0), hex(0xFFC21A)));
    fill(img, outline(bulb, 2.4f), hex(0xD98A00));
    fill(img, arc({64, 58}, 9, 3, kPi, 2 * kPi), hex(0xE08A00, 0.8f));
    fill(img, ellipse({53, 40}, {8, 11}), hex(0xFFFFFF, 0.65f));
    for (int k = 0; k < 3; ++k) {
        // The three bands are 8 high and 8 apart, so they touch, and their half widths shrink from
        // 15 to 13 to 11.
        const Sdf band = roundRect({64, 94.0f + k * 8}, {15.0f - k * 2, 4}, 3.5f);
        fill(img, band, vertical(90.0f + k * 8, hex(0xE3E9EE), 98.0f + k * 8, hex(0x90A4AE)));
        fill(img, outline(band, 1.4f), hex(0x546E7A));
    }
    return img;
}

Image perkShuffle() {
    Image img(128, 128);
    // a is the tail and b a point inside the head: the tip lies 10 beyond b and the head's base 12
    // before it, 17 to each side. The two points must differ, or the division by their distance
    // fails. For (22, 96) to (94, 34) the tip lands near (101.6, 27.5).
    auto arrow = [](Vec2 a, Vec2 b) {
        const Vec2 d = (b - a) * (1.0f / length(b - a));
        const Vec2 n{-d.y, d.x};
        const Vec2 tip = b + d * 10;
        return unite(segment(a, b, 13), polygon({tip, b - d * 12 + n * 17, b - d * 12 - n * 17}));
    };
    const Sdf s = unite(arrow({22, 96}, {94, 34}), arrow({22, 32}, {94, 94}));
    whiteIcon(img, s);
    // Where the arrows cross, a gap keeps them apart.
    fill(img, outline(arrow({22, 96}, {94, 34}), 2.5f), hex(0x1B1240, 0.25f));
    // Repainting the rising arrow puts it above the falling one and covers whatever part of the
    // dark line lies inside it.
    fill(img, arrow({22, 96}, {94, 34}), hex(0xFFFFFF));
    return img;
}

Image perkUndo() {
    Image img(128, 128);
    const Vec2 c{68, 66};
    const float r = 30;
    // The arc starts at the left, passes over the top and ends at the lower right, about 256
    // degrees in all. The arrowhead sits at its start and points down, so the arrow reads as
    // turning anticlockwise.
    const Sdf s = unite(arc(c, r, 14, kPi, 2 * kPi + kPi * 0.42f),
                        rounded(polygon({{c.x - r - 22, c.y - 4}, {c.x - r + 22, c.y - 4}, {c.x - r, c.y + 24}}), 2));
    whiteIcon(img, s);
    return img;
}

Image closeButton() {
    Image img = roundButton(hex(0xFF5A5A), 112);
    // This repeats the centre roundButton uses for size 112 (56 and 112 * 0.46 = 51.5), so a new
    // size needs a new centre here.
    const Vec2 c{56, 51.5f};
    whiteIcon(img, unite(segment({c.x - 17, c.y - 17}, {c.x + 17, c.y + 17}, 13), segment({c.x - 17, c.y + 17}, {c.x + 17, c.y - 17}, 13)));
    return img;
}

// The random numbers are drawn in a fixed order, first the big puff's position and then one radius
// factor per puff. Adding a draw or reordering the layout changes the existing clouds even with
// the same seed.
Image cloud(int w, int h, uint32_t seed) {
    Image img(w, h);
    Rng rng(seed);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float base = fh * 0.74f;
    std::vector<Sdf> puffs{roundRect({fw / 2, base}, {fw * 0.43f, fh * 0.16f}, fh * 0.16f)};
    // A big puff off-centre and smaller ones beside it read as a cumulus.
    const float mid = rng.uniform(0.42f, 0.58f);
    // x is a fraction of the width and r a fraction of the height.
    const struct { float x, r; } layout[] = {{0.2f, 0.2f}, {mid, 0.4f}, {0.76f, 0.27f}, {0.34f, 0.27f}};
    for (const auto& l : layout) {
        const float r = fh * l.r * rng.uniform(0.92f, 1.06f);
        // Each puff dips only a quarter of its radius below base, at most about 0.11 of the
        // height, while the slab reaches 0.16 below. The cloud therefore keeps a flat underside.
        puffs.push_back(circle({fw * l.x, base - r * 0.75f}, r));
    }
    const Sdf s = unite(std::move(puffs));
    shadow(img, s, {0, 6}, 9, hex(0x5A7BB0, 0.16f));
    fill(img, s, vertical(0, hex(0xFFFFFF), fh, hex(0xE4EEFB)));
    bevel(img, s, 10, 0.4f, 0.08f);
    // Shade under the puffs, where a real cloud thickens.
    fill(img, s, [=](Vec2 q, float) {
        // The shade starts at 55% of the height and reaches its full 0.35 at 85%: for a 176 pixel
        // cloud, from y 96.8 to 149.6.
        return withAlpha(hex(0xC4D6F2), 0.35f * clamp01((q.y - fh * 0.55f) / (fh * 0.3f)));
    });
    return img;
}

Image panelWindow() {
    Image img(256, 256);
    const Sdf frame = roundRect({128, 122}, {118, 112}, 44);
    candy(img, frame, {10, 10, 246, 234}, hex(0xFFB84D), 8);
    // The cream area leaves an orange border of 16 at the sides, 22 at the top and 14 at the
    // bottom.
    const Sdf in = roundRect({128, 126}, {102, 94}, 30);
    fill(img, in, vertical(32, hex(0xFFF1DC), 220, hex(0xFFFAF2)));
    fill(img, subtract(in, moved(in, {0, 6})), hex(0xB36A10, 0.22f));
    return img;
}

Image panelHeader() {
    Image img(384, 128);
    candy(img, roundRect({192, 54}, {184, 48}, 36), {8, 6, 376, 102}, hex(0x7A63F2), 9);
    return img;
}

Image panelInner() {
    Image img(128, 128);
    const Sdf in = roundRect({64, 64}, {58, 58}, 24);
    fill(img, in, hex(0xF3DFC0, 0.75f));
    fill(img, subtract(in, moved(in, {0, 5})), hex(0xB36A10, 0.25f));
    fill(img, subtract(in, moved(in, {0, -3})), hex(0xFFFFFF, 0.7f));
    return img;
}

// The end of a level: home and retry glyphs, a play mark for videos, and the
// soft rays that turn behind the stars of a won level.
Sdf homeGlyph() {
    const Sdf roof = rounded(polygon({{48, 14}, {84, 46}, {12, 46}}), 3);
    const Sdf body = roundRect({48, 60}, {24, 20}, 4);
    // The door reaches y 82 while the wall ends at 80, so the cut is open at the foot. Being
    // subtracted, it is a hole that shows the background, not a painted door.
    const Sdf door = roundRect({48, 70}, {7, 12}, 3);
    return subtract(unite(roof, body), door);
}

Sdf retryGlyph() {
    const Vec2 c{48, 50};
    const float r = 27;
    // The same direction as the arc's end, since 1.65 pi less a full turn is -0.35 pi; change both
    // together or the head leaves the stroke. It puts the head's anchor near (60.3, 25.9). The arc
    // covers 315 degrees and leaves a 45 degree gap.
    const float end = -0.35f * kPi;
    const Vec2 tip = c + Vec2{std::cos(end), std::sin(end)} * r;
    return unite(arc(c, r, 11, -0.1f * kPi, 1.65f * kPi),
                 rounded(polygon({{tip.x - 16, tip.y - 14}, {tip.x + 16, tip.y - 2}, {tip.x - 8, tip.y + 18}}), 2));
}

Sdf playGlyph() { return rounded(polygon({{34, 22}, {76, 48}, {34, 74}}), 5); }

Image raysImage() {
    Image img(256, 256);
    const Vec2 c{128, 128};
    std::vector<Sdf> wedges;
    for (int k = 0; k < 12; ++k) {
        // Wedges stand 30 degrees apart and are about 16.4 wide, leaving gaps of 13.6.
        const float a = k * kPi / 6, w = kPi / 22;
        wedges.push_back(polygon({c, c + Vec2{std::cos(a - w), std::sin(a - w)} * 140, c + Vec2{std::cos(a + w), std::sin(a + w)} * 140}));
    }
    // The wedges reach 140, past the image's edge, but the colour has faded to nothing at 128, so
    // no cut ends show when the picture turns.
    fill(img, unite(std::move(wedges)), radial(c, 128, hex(0xFFF6C8, 0.75f), hex(0xFFD65A, 0.0f)));
    fill(img, circle(c, 70), radial(c, 70, hex(0xFFFBE6, 0.7f), hex(0xFFE9A0, 0.0f)));
    return img;
}

// The lessons' pointer: a white gloved hand, its index fingertip at (50, 8).
Image tutorialHand() {
    Image img(128, 128);
    const Sdf finger = segment({50, 16}, {50, 62}, 21);
    const Sdf palm = roundRect({66, 84}, {30, 28}, 18);
    const Sdf knuckles = unite({circle({72, 60}, 11), circle({88, 64}, 10), circle({99, 72}, 9)});
    const Sdf thumb = segment({38, 96}, {30, 74}, 17);
    // All parts are joined before painting, so shadow, bevel and outline follow the hand as a
    // whole and draw no seams between fingers and palm.
    const Sdf hand = rounded(unite({finger, palm, knuckles, thumb}), 1.5f);
    shadow(img, hand, {3, 5}, 4, hex(0x1B1240, 0.35f));
    fill(img, hand, vertical(8, hex(0xFFFFFF), 120, hex(0xE3E8F5)));
    bevel(img, hand, 5, 0.4f, 0.12f);
    for (float x : {68.0f, 84.0f}) fill(img, segment({x, 64}, {x + 2, 74}, 2), hex(0x6A5A8A, 0.45f));
    fill(img, outline(hand, 2.6f), hex(0x3A2A5A));
    return img;
}

// A curved arrow from the top right down to the bottom left, for "this goes there".
Image tutorialArrow() {
    Image img(160, 160);
    const Vec2 c{150, 150};
    const float r = 100;
    const float end = kPi * 1.08f;
    // The head's anchor, near (53, 125). The point itself lies 26 further along d.
    const Vec2 tip{c.x + r * std::cos(end), c.y + r * std::sin(end)};
    const Vec2 d{std::sin(end), -std::cos(end)};  // the way the arrow travels at its tip
    const Vec2 n{-d.y, d.x};
    // The shaft runs from straight above c, at (150, 50), and stops 0.04 pi short of the anchor.
    // That is about 12.6 pixels on this radius, so it ends near the head's base instead of showing
    // beside its point.
    const Sdf body = arc(c, r, 16, kPi * 1.12f, kPi * 1.5f);
    const Sdf head = rounded(polygon({tip + d * 26, tip - d * 10 + n * 24, tip - d * 10 - n * 24}), 3);
    const Sdf arrow = unite(body, head);
    shadow(img, arrow, {0, 4}, 3, hex(0x5A2A00, 0.3f));
    // A copy grown by 4 pixels, painted first, becomes the white rim.
    fill(img, rounded(arrow, 4), hex(0xFFFFFF));
    fill(img, arrow, vertical(20, hex(0xFFB84D), 150, hex(0xFF7A1A)));
    return img;
}

// A glowing gold ring laid over a button the lesson points at.
Image tutorialRing() {
    Image img(160, 160);
    const Vec2 c{80, 80};
    glow(img, circle(c, 66), 12, hex(0xFFF3A0, 0.9f));
    const Sdf ring = subtract(circle(c, 70), circle(c, 60));
    fill(img, ring, vertical(10, hex(0xFFF07A), 150, hex(0xFFA800)));
    fill(img, outline(ring, 1.6f), hex(0xD9780A));
    return img;
}

// The lucky wheel: one white slice of the eight (tinted per segment), pointing up from
// the centre; the gold rim with its bulbs; the arrow above it; the hub.
Image wheelSlice() {
    Image img(512, 512);
    const Vec2 c{256, 256};
    auto dir = [](float a) { return Vec2{std::cos(a), std::sin(a)}; };
    const float up = -kPi / 2, half = kPi / 8;
    // The polygon's outer corners lie at 400, far beyond the circle, so the circle alone shapes
    // the curved edge. The middle corner keeps the polygon's outer sides clear of it. With half at
    // 22.5 degrees a slice spans 45, and eight close the wheel.
    const Sdf wedge = intersect(polygon({c, c + dir(up - half) * 400, c + dir(up) * 400, c + dir(up + half) * 400}),
                                circle(c, 250));
    // Kept near white because the slice is tinted later, and a tint would mix with any strong
    // colour here.
    fill(img, wedge, radial(c, 250, hex(0xF2F2F2), hex(0xFFFFFF)));
    fill(img, intersect(wedge, subtract(circle(c, 250), circle(c, 232))), hex(0x000000, 0.08f));
    fill(img, outline(wedge, 1.6f), hex(0x8A5A10, 0.55f));
    return img;
}

Image wheelRim() {
    Image img(640, 640);
    const Vec2 c{320, 320};
    const Sdf ring = subtract(circle(c, 314), circle(c, 282));
    shadow(img, ring, {0, 6}, 6, hex(0x2B1E4A, 0.35f));
    fill(img, ring, vertical(6, hex(0xFFE27A), 634, hex(0xE8A317)));
    bevel(img, ring, 6, 0.4f, 0.18f);
    fill(img, outline(ring, 2), hex(0x9A5A00));
    for (int k = 0; k < 16; ++k) {
        const float a = k * kPi / 8;
        // 298 is halfway between the ring's radii 282 and 314. Sixteen bulbs stand 22.5 degrees
        // apart, two for each slice's angle.
        const Vec2 p = c + Vec2{std::cos(a), std::sin(a)} * 298;
        glow(img, circle(p, 7), 6, hex(0xFFF6C8, 0.8f));
        fill(img, circle(p, 7.5f), radial(p, 8, hex(0xFFFFFF), hex(0xFFE9A0)));
    }
    return img;
}

Image wheelPointer() {
    Image img(128, 160);
    // At y 72 the circle is about 34.6 wide to each side and the triangle 34, so their outlines
    // meet almost without a step. The point faces down, towards the wheel.
    const Sdf body = rounded(unite(circle({64, 52}, 40), polygon({{30, 72}, {98, 72}, {64, 146}})), 2);
    shadow(img, body, {0, 5}, 4, hex(0x3A0A0A, 0.4f));
    fill(img, body, vertical(12, hex(0xFF7A6A), 146, hex(0xD62C2C)));
    bevel(img, body, 6, 0.35f, 0.15f);
    fill(img, outline(body, 3), hex(0xFFD54A));
    fill(img, circle({64, 52}, 14), radial({60, 48}, 16, hex(0xFFFBE6), hex(0xFFC21A)));
    return img;
}

Image wheelHub() {
    Image img(160, 160);
    const Vec2 c{80, 78};
    const Sdf disc = circle(c, 62);
    shadow(img, disc, {0, 5}, 5, hex(0x2B1E4A, 0.35f));
    fill(img, disc, vertical(16, hex(0xFFE27A), 140, hex(0xE8A317)));
    bevel(img, disc, 6, 0.4f, 0.18f);
    fill(img, outline(disc, 2.5f), hex(0x9A5A00));
    const Sdf s = starShape(c, 36);
    fill(img, s, vertical(42, hex(0xFFFFFF), 114, hex(0xFFF1B0)));
    fill(img, outline(s, 2), hex(0xD9780A));
    return img;
}

// A collected gift: a white tick on a green disc.
Image checkMark() {
    Image img(128, 128);
    const Vec2 c{64, 62};
    const Sdf disc = circle(c, 54);
    shadow(img, disc, {0, 4}, 4, hex(0x0E3A12, 0.4f));
    fill(img, disc, vertical(8, hex(0x8BE36F), 116, hex(0x2F9E37)));
    bevel(img, disc, 6, 0.35f, 0.15f);
    fill(img, outline(disc, 3), hex(0xFFFFFF));
    // Both strokes share the point (56, 82), which closes the corner of the tick.
    const Sdf tick = unite(segment({38, 64}, {56, 82}, 14), segment({56, 82}, {92, 44}, 14));
    shadow(img, tick, {0, 3}, 2.5f, hex(0x0E3A12, 0.4f));
    fill(img, tick, hex(0xFFFFFF));
    return img;
}

using Maker = std::function<Image()>;
// The names become file stems and must be unique, since two entries with one name would be saved
// to the same path. The makers are only stored here; nothing is drawn until generateUiKit calls
// them. A new picture needs just one entry to be both written and listed.
const std::vector<std::pair<std::string, Maker>>& kit() {
    static const std::vector<std::pair<std::string, Maker>> all = {
        {"panel_window", panelWindow},
        {"panel_header", panelHeader},
        {"panel_inner", panelInner},
        {"button_green", [] { return button(hex(0x5CCB4A)); }},
        {"button_blue", [] { return button(hex(0x3FA6F5)); }},
        {"button_orange", [] { return button(hex(0xFFA53A)); }},
        {"button_red", [] { return button(hex(0xFF5A5A)); }},
        {"button_grey", [] { return button(hex(0xAEB6C8)); }},
        {"button_round", [] { return roundButton(hex(0x3FA6F5), 128); }},
        {"button_close", closeButton},
        {"star_filled", [] { return starImage(true); }},
        {"star_empty", [] { return starImage(false); }},
        {"coin", coinImage},
        {"chest_closed", [] { return chestImage(false); }},
        {"chest_open", [] { return chestImage(true); }},
        {"perk_hint", perkHint},
        {"perk_shuffle", perkShuffle},
        {"perk_undo", perkUndo},
        {"lock", lockImage},
        {"badge", badgeImage},
        {"gift_noads", giftNoAds},
        {"gift_ticket", giftTicket},
        {"level_locked", [] { return levelButton(0); }},
        {"level_current", [] { return levelButton(1); }},
        {"level_passed", [] { return levelButton(2); }},
        {"deck_slot", deckSlot},
        {"deck_bar", deckBar},
        {"progress_frame", progressFrame},
        {"progress_fill", progressFill},
        {"logo", logoImage},
        {"icon_settings", [] { return iconImage([] { return gear({48, 46}, 38); }, false); }},
        {"icon_sound_on", [] {
             return iconImage([] {
                 // The waves share the centre (50, 48) and open to the right, 0.9 radians above
                 // and below the axis.
                 return unite({speaker(1), arc({50, 48}, 16, 7, -0.9f, 0.9f), arc({50, 48}, 30, 7, -0.9f, 0.9f)});
             }, false);
         }},
        {"icon_sound_off", [] { return iconImage([] { return speaker(1); }, true); }},
        {"icon_music_on", [] { return iconImage([] { return note(1); }, false); }},
        {"icon_music_off", [] { return iconImage([] { return note(1); }, true); }},
        {"icon_home", [] { return iconImage(homeGlyph, false); }},
        {"icon_retry", [] { return iconImage(retryGlyph, false); }},
        {"icon_video", [] { return iconImage(playGlyph, false); }},
        {"rays", raysImage},
        {"cloud_0", [] { return cloud(320, 176, 1); }},
        {"cloud_1", [] { return cloud(256, 136, 2); }},
        {"cloud_2", [] { return cloud(384, 200, 3); }},
        {"tile_body", tileBody},
        {"tutorial_hand", tutorialHand},
        {"tutorial_arrow", tutorialArrow},
        {"tutorial_ring", tutorialRing},
        {"wheel_slice", wheelSlice},
        {"wheel_rim", wheelRim},
        {"wheel_pointer", wheelPointer},
        {"wheel_hub", wheelHub},
        {"check_mark", checkMark},
    };
    return all;
}
}  // namespace

// Copies the names once, in the table's order, without drawing any picture.
const std::vector<std::string>& uiKitNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, make] : kit()) n.push_back(name);
        return n;
    }();
    return names;
}

void generateUiKit(const fs::path& assetDir) {
    // Files of an earlier run that this one no longer writes must not linger in the manifest.
    fs::remove_all(assetDir / "ui");
    // Each image is drawn, saved and dropped before the next one, so only one finished picture is
    // held at a time.
    for (const auto& [name, make] : kit()) savePng(make(), assetDir / "ui" / (name + ".png"));
}

}  // namespace assetgen
