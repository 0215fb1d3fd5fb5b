/*
 * Paints portrait backgrounds in code and saves each as a numbered PNG. Every maker starts from a
 * full gradient and lays patterns, discs or stars over it, so later calls cover earlier ones.
 * Shapes are distance functions, negative inside, and the shading callbacks turn the depth -d into
 * alpha for soft edges. Random placement starts from fixed seeds, and generateBackgrounds clears
 * the folder, then dithers and writes the images in array order.
 */
#include <cmath>

#include "Generators.hpp"

namespace assetgen {
namespace {
constexpr int W = 540, H = 960;

void gradient(Image& img, Color top, Color mid, Color bottom) {
    const Box all{0, 0, W, H};
    fill(img, [](Vec2) { return -1e6f; }, vertical3(0, top, H * 0.5f, mid, H, bottom), &all);
}

// Soft discs of light, brighter at the rim like out-of-focus highlights.
void bokeh(Image& img, uint32_t seed, int count, float rMin, float rMax, float aMin, float aMax, Color tint) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Centres may lie up to 20 pixels outside, so some discs are cut by the edge. Braces draw
        // x before y, which keeps the layout fixed for a seed.
        const Vec2 c{rng.uniform(-20, W + 20), rng.uniform(-20, H + 20)};
        const float r = rng.uniform(rMin, rMax);
        const float a = rng.uniform(aMin, aMax);
        const Box b{c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y + r + 2};
        fill(img, circle(c, r), [=](Vec2, float d) {
            const float inner = clamp01(-d / r);
            // inner is 0 at the rim and 1 at the centre. With r = 50 and a = 0.2, alpha is 0.191
            // five pixels in and 0.11 at the centre; the outermost five pixels fade the edge.
            return withAlpha(tint, a * smoothstep(0, 5, -d) * (1.0f - 0.45f * inner));
        }, &b);
    }
}

void pattern(Image& img, const Sdf& sdf, Color c, float soft) {
    fill(img, sdf, [=](Vec2, float d) { return withAlpha(c, c.a * smoothstep(0, soft, -d)); });
}

Image sky() {
    Image img(W, H);
    gradient(img, hex(0x6FC3F7), hex(0x9FDCFA), hex(0xDDF4FF));
    bokeh(img, 1, 34, 14, 70, 0.06f, 0.2f, hex(0xFFFFFF));
    bokeh(img, 2, 60, 3, 8, 0.25f, 0.55f, hex(0xFFFFFF));
    return img;
}
Image candy() {
    Image img(W, H);
    gradient(img, hex(0xFFA9CB), hex(0xFFC3CF), hex(0xFFE0C2));
    // Negative within 15 of the middle of each 84-unit period, giving diagonal stripes 30 wide
    // measured along x.
    pattern(img, [](Vec2 p) { return std::fabs(std::fmod(p.x + p.y * 0.58f + 4000, 84.0f) - 42) - 15; },
            hex(0xFFFFFF, 0.16f), 3);
    bokeh(img, 3, 22, 10, 46, 0.08f, 0.2f, hex(0xFFFFFF));
    return img;
}
Image lagoon() {
    Image img(W, H);
    gradient(img, hex(0xC3F5EA), hex(0x8FE0D8), hex(0x4FBFCB));
    for (int k = 0; k < 9; ++k) {
        // Nine waves from y = 90 to 930, shifted in phase so their crests don't line up. Each
        // tints everything below it, so the water deepens in steps.
        const float y0 = 90.0f + k * 105;
        const float ph = k * 1.3f;
        const float amp = 14.0f + 3 * (k % 3);
        // Water below each crest gets a touch deeper; the crest itself is a white line.
        pattern(img, [=](Vec2 p) { return (y0 + amp * std::sin(p.x / 58.0f + ph)) - p.y; }, hex(0x2A9DB0, 0.045f), 24);
        pattern(img, [=](Vec2 p) { return std::fabs(p.y - (y0 + amp * std::sin(p.x / 58.0f + ph))) - 3.5f; },
                hex(0xFFFFFF, 0.3f), 2.5f);
    }
    bokeh(img, 4, 40, 2, 6, 0.3f, 0.6f, hex(0xFFFFFF));
    return img;
}
Image dream() {
    Image img(W, H);
    gradient(img, hex(0xB9A8F7), hex(0xD7C6FB), hex(0xFFD3EC));
    bokeh(img, 5, 26, 16, 64, 0.06f, 0.16f, hex(0xFFFFFF));
    Rng rng(6);
    for (int i = 0; i < 46; ++i) {
        const Vec2 c{rng.uniform(10, W - 10), rng.uniform(10, H - 10)};
        const float r = rng.uniform(5, 15);
        const Box b{c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y + r + 2};
        fill(img, rounded(star(c, 5, r, r * 0.45f, rng.uniform(-0.5f, 0.5f)), 1.2f),
             hex(0xFFFFFF, rng.uniform(0.35f, 0.75f)), &b);
    }
    return img;
}
Image sunny() {
    Image img(W, H);
    gradient(img, hex(0xFFE680), hex(0xFFCF6E), hex(0xFFA860));
    const Vec2 sun{W * 0.5f, H * 0.3f};
    pattern(img, [=](Vec2 p) {
        const Vec2 q = p - sun;
        // Turns the angle into 18 periods of 20 degrees; the next line makes the middle half of
        // each a ray.
        const float a = std::atan2(q.y, q.x) / (2 * kPi) * 18.0f;
        const float f = std::fabs(a - std::floor(a) - 0.5f) - 0.25f;
        // Scaling by the radius lets rays fade in from the sun: mid-ray, f is -0.25, so the depth
        // of 10 needed for full alpha comes about 67 pixels out.
        return f * length(q) * 0.6f;
    }, hex(0xFFFFFF, 0.16f), 10);
    fill(img, circle(sun, 420), [=](Vec2 p, float) {
        return withAlpha(hex(0xFFFBE0), 0.55f * std::pow(1 - clamp01(length(p - sun) / 420), 2.0f));
    });
    bokeh(img, 7, 24, 3, 9, 0.25f, 0.5f, hex(0xFFFFFF));
    return img;
}
Image meadow() {
    Image img(W, H);
    gradient(img, hex(0xCFF5FF), hex(0xDDF8C8), hex(0xA6E38F));
    pattern(img, [](Vec2 p) {
        const float row = std::floor(p.y / 64.0f);
        const float x = p.x + (static_cast<int>(row) % 2 ? 32.0f : 0.0f);
        // Adding 6400, a hundred periods, keeps fmod's argument positive without moving the dots.
        const float dx = std::fmod(x + 6400, 64.0f) - 32, dy = std::fmod(p.y + 6400, 64.0f) - 32;
        return std::sqrt(dx * dx + dy * dy) - 9;
    }, hex(0xFFFFFF, 0.22f), 2);
    pattern(img, [](Vec2 p) { return (H * 0.8f + 40 * std::sin(p.x / 110.0f + 1.0f)) - p.y; }, hex(0x7CCB6B, 0.45f), 3);
    pattern(img, [](Vec2 p) { return (H * 0.88f + 30 * std::sin(p.x / 80.0f + 3.0f)) - p.y; }, hex(0x5DB85A, 0.5f), 3);
    bokeh(img, 8, 16, 12, 40, 0.08f, 0.18f, hex(0xFFFFFF));
    return img;
}
// The menu's night look: deep blue, stars and a moon.
Image night() {
    Image img(W, H);
    gradient(img, hex(0x1B2456), hex(0x34357E), hex(0x6A4FA8));
    bokeh(img, 9, 18, 16, 60, 0.04f, 0.1f, hex(0xBFC8FF));
    Rng rng(10);
    for (int i = 0; i < 90; ++i) {
        const Vec2 c{rng.uniform(4, W - 4), rng.uniform(4, H * 0.85f)};
        const float r = rng.uniform(1.2f, 3.2f);
        const Box b{c.x - 12, c.y - 12, c.x + 12, c.y + 12};
        const float a = rng.uniform(0.5f, 1.0f);
        // Radii run from 1.2 to 3.2, so about one star in five becomes a four-pointed sparkle. Its
        // largest reach, 3.2 * 3.2 = 10.24, still fits the 12-pixel box.
        if (r > 2.8f) fill(img, rounded(star(c, 4, r * 3.2f, r * 0.7f), 0.5f), hex(0xFFFFFF, a), &b);
        else fill(img, circle(c, r), hex(0xFFFFFF, a), &b);
    }
    const Vec2 moon{400, 170};
    // Painted before the moon so that it lies behind; it surrounds the full circle, not just the
    // crescent.
    glow(img, circle(moon, 46), 70, hex(0xFFF6C8, 0.35f));
    fill(img, subtract(circle(moon, 46), circle({moon.x + 22, moon.y - 14}, 40)), vertical(120, hex(0xFFFBE6), 220, hex(0xFFE49A)));
    return img;
}
}  // namespace

void generateBackgrounds(const fs::path& assetDir) {
    // Files of an earlier run that this one no longer writes must not linger in the manifest.
    fs::remove_all(assetDir / "backgrounds");
    // The position here is the file number, and the list must match kBackgroundCount: a longer
    // list won't compile, a shorter one leaves null makers for the loop to call.
    Image (*makers[kBackgroundCount])() = {sky, candy, lagoon, dream, sunny, meadow, night};
    for (int i = 0; i < kBackgroundCount; ++i) {
        Image img = makers[i]();
        dither(img, 100 + i, 1.5f);
        savePng(img, assetDir / "backgrounds" / (std::to_string(i) + ".png"));
    }
}

}  // namespace assetgen
