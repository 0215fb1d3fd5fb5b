#pragma once
// A small float canvas for drawing the game's pictures from signed distances.
// Colours are straight RGBA in 0..1 at the API and premultiplied inside, so
// that "over" and resampling stay correct at soft edges.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace assetgen {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float length(Vec2 v);
float dot(Vec2 a, Vec2 b);
Vec2 rotate(Vec2 v, float radians);

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
Color hex(uint32_t rgb, float alpha = 1.0f);
Color mix(Color a, Color b, float t);
Color withAlpha(Color c, float a);
Color lighten(Color c, float t);  // towards white
Color darken(Color c, float t);   // towards black

struct Image {
    int w = 0, h = 0;
    std::vector<Color> px;  // premultiplied
    Image() = default;
    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, Color{0, 0, 0, 0}) {}
    Color& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Color& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Distance in pixels from the shape's edge, negative inside.
using Sdf = std::function<float(Vec2)>;
// Straight colour at a point; d is the shape's distance there.
using Paint = std::function<Color(Vec2 p, float d)>;

struct Box {
    float x0, y0, x1, y1;
};

// Shapes.
Sdf circle(Vec2 c, float r);
Sdf roundRect(Vec2 c, Vec2 half, float radius);
Sdf polygon(std::vector<Vec2> pts);
Sdf segment(Vec2 a, Vec2 b, float thickness);
Sdf star(Vec2 c, int points, float outer, float inner, float rotation = 0);
Sdf regular(Vec2 c, int sides, float r, float rotation = 0);
Sdf ellipse(Vec2 c, Vec2 radii);  // approximate, good enough for soft shapes
// The classic heart curve; s scales its 32-unit width.
Sdf heart(Vec2 c, float s);
Sdf arc(Vec2 c, float r, float thickness, float from, float to);  // angles in radians, y down
// Combinators.
Sdf unite(Sdf a, Sdf b);
Sdf unite(std::vector<Sdf> parts);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf rounded(Sdf a, float r);  // grows the shape and rounds its corners
Sdf outline(Sdf a, float thickness);
Sdf moved(Sdf a, Vec2 offset);
Sdf turned(Sdf a, Vec2 centre, float radians);

// Paints.
Paint solid(Color c);
Paint vertical(float y0, Color c0, float y1, Color c1);
Paint vertical3(float y0, Color c0, float ym, Color cm, float y1, Color c1);
Paint radial(Vec2 c, float r, Color inner, Color outer);

// Drawing; bounds limit the work, the default covers the whole image.
void fill(Image& img, const Sdf& sdf, const Paint& paint, const Box* bounds = nullptr);
void fill(Image& img, const Sdf& sdf, Color c, const Box* bounds = nullptr);
// A soft shadow of the shape, moved by offset and blurred over blur pixels.
void shadow(Image& img, const Sdf& sdf, Vec2 offset, float blur, Color c);
// A glow that fades outward from the edge.
void glow(Image& img, const Sdf& sdf, float width, Color c);
// Light from above on the rim of a shape: a lit top edge and a shaded bottom one.
void bevel(Image& img, const Sdf& sdf, float width, float light, float dark);
void over(Image& dst, const Image& src, int x, int y);
// Area-weighted resampling of src into a w x h image.
Image resample(const Image& src, int w, int h);
// Draws src scaled into the box (x, y, w, h) of dst, with area filtering.
void drawScaled(Image& dst, const Image& src, float x, float y, float w, float h, float alpha = 1.0f);
// A fixed pattern of tiny offsets that hides banding in wide gradients.
void dither(Image& img, uint32_t seed, float amount);

void savePng(const Image& img, const std::filesystem::path& path);
Image loadPng(const std::filesystem::path& path);
// Premultiplied float pixels of any SDL surface; the caller keeps the surface.
Image fromSurface(SDL_Surface* surface);

// Deterministic across platforms, unlike std::uniform_*_distribution.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next();
    float uniform(float lo = 0, float hi = 1);
};

float clamp01(float v);
float smoothstep(float e0, float e1, float x);
constexpr float kPi = 3.14159265358979f;

}  // namespace assetgen
