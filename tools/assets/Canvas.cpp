/*
 * Draws pictures in floating point. Shapes are closures that return a signed distance, combinators
 * wrap other closures, and paints return a straight colour for a point. fill, shadow, glow and
 * bevel evaluate them at pixel centres and blend the result into a premultiplied Image, so later
 * calls land on top of earlier ones. resample and over work on premultiplied pixels directly,
 * while savePng and fromSurface convert to and from straight 8-bit colour. A shape's whole closure
 * tree runs again for each sampled point, so deep combinations cost time on large images.
 */
#include "Canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// With y pointing down, a positive angle turns clockwise on screen: (1, 0) turned by kPi / 2
// becomes (0, 1), which lies below the origin.
Vec2 rotate(Vec2 v, float r) {
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// e0 and e1 must differ, since their difference is the divisor. Halfway between them t is 0.5 and
// the result 0.25 * 2 = 0.5.
float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Takes 0xRRGGBB and ignores the top byte: 0xF4EEFF gives r = 244 / 255, about 0.957.
Color hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color darken(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }

// ---- shapes

Sdf circle(Vec2 c, float r) {
    return [=](Vec2 p) { return length(p - c) - r; };
}
// half is the full half-size, corners included; q is measured from the centre of the corner
// circle. With half 31 and radius 5, a point 31 to the right has qx = 5 and qy = -26, so the
// result is 5 + 0 - 5 = 0, exactly on the edge.
Sdf roundRect(Vec2 c, Vec2 half, float radius) {
    return [=](Vec2 p) {
        const float qx = std::fabs(p.x - c.x) - half.x + radius;
        const float qy = std::fabs(p.y - c.y) - half.y + radius;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
// Keeps the smallest squared distance to an edge and takes the root once at the end. The sign
// comes from counting crossings, so either winding works. The list needs at least one point,
// because v[0] is read unconditionally.
Sdf polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](Vec2 p) {
        const size_t n = v.size();
        float d = dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const Vec2 e = v[j] - v[i];
            const Vec2 w = p - v[i];
            const float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
            const Vec2 b = w - e * t;
            d = std::min(d, dot(b, b));
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            // One end is tested with >= and the other with <, so a ray through a shared vertex
            // counts it for one edge and not twice. Each crossing flips inside and outside.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
// Clamping h to the ends gives round caps, so the stroke reaches thickness / 2 beyond a and b. The
// two points must differ, or the division has a zero divisor.
Sdf segment(Vec2 a, Vec2 b, float thickness) {
    return [=](Vec2 p) {
        const Vec2 pa = p - a, ba = b - a;
        const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
        return length(pa - ba * h) - thickness * 0.5f;
    };
}
// Corners alternate between the outer and inner radius. The first is an outer one at -kPi / 2,
// which is straight up with y down; 5 points make 10 corners, 36 degrees apart.
Sdf star(Vec2 c, int points, float outer, float inner, float rotation) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -kPi / 2 + rotation + kPi * i / points;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(std::move(v));
}
Sdf regular(Vec2 c, int sides, float r, float rotation) {
    std::vector<Vec2> v;
    for (int i = 0; i < sides; ++i) {
        const float a = -kPi / 2 + rotation + 2 * kPi * i / sides;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(std::move(v));
}
// Measures in a space where the ellipse is a unit circle, then scales back by the smaller radius.
// The edge is exact, but distances along the long axis come out short: with radii 40 and 20, a
// point 60 to the right gives 0.5 * 20 = 10 instead of 20.
Sdf ellipse(Vec2 c, Vec2 radii) {
    return [=](Vec2 p) {
        const Vec2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
        return (length(q) - 1.0f) * std::min(radii.x, radii.y);
    };
}
// Expects to between from and from + 2 * kPi. atan2 answers in -kPi..kPi, so the angle is first
// moved into the turn that starts at from: with from 3 and to 4, an angle of -2.5 becomes about
// 3.78 and counts as on the arc.
Sdf arc(Vec2 c, float r, float thickness, float from, float to) {
    const Vec2 a{c.x + r * std::cos(from), c.y + r * std::sin(from)};
    const Vec2 b{c.x + r * std::cos(to), c.y + r * std::sin(to)};
    return [=](Vec2 p) {
        const Vec2 q = p - c;
        float ang = std::atan2(q.y, q.x);
        while (ang < from) ang += 2 * kPi;
        while (ang > from + 2 * kPi) ang -= 2 * kPi;
        if (ang <= to) return std::fabs(length(q) - r) - thickness * 0.5f;
        // Beyond the span the nearer end point decides, which gives the stroke round caps.
        return std::min(length(p - a), length(p - b)) - thickness * 0.5f;
    };
}
Sdf heart(Vec2 c, float s) {
    std::vector<Vec2> v;
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * kPi * i / 96;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve has y up, hence the minus. It reaches 17 units below its origin but only about
        // 12 above, so the shift of 1.5 units lifts it closer to c.
        v.push_back({c.x + x * s, c.y - y * s - 1.5f * s});
    }
    return polygon(std::move(v));
}
Sdf unite(Sdf a, Sdf b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
Sdf unite(std::vector<Sdf> parts) {
    return [parts = std::move(parts)](Vec2 p) {
        // An empty list leaves 1e9 everywhere, which counts as far outside, so nothing is drawn.
        float d = 1e9f;
        for (const auto& s : parts) d = std::min(d, s(p));
        return d;
    };
}
// Negating b turns it inside out, so the maximum is negative only inside a and outside b. The sign
// is right, but near the cut the value can be smaller than the true distance.
Sdf subtract(Sdf a, Sdf b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf rounded(Sdf a, float r) {
    return [=](Vec2 p) { return a(p) - r; };
}
// The band straddles the old edge, half inside and half outside: a circle of radius 29 with
// thickness 11 covers radii 23.5 to 34.5.
Sdf outline(Sdf a, float thickness) {
    return [=](Vec2 p) { return std::fabs(a(p)) - thickness * 0.5f; };
}
Sdf moved(Sdf a, Vec2 offset) {
    return [=](Vec2 p) { return a(p - offset); };
}
// The sample point is turned backwards, which turns the shape forwards; moved subtracts its offset
// for the same reason.
Sdf turned(Sdf a, Vec2 centre, float radians) {
    return [=](Vec2 p) { return a(centre + rotate(p - centre, -radians)); };
}

// ---- paints

Paint solid(Color c) {
    return [=](Vec2, float) { return c; };
}
Paint vertical(float y0, Color c0, float y1, Color c1) {
    return [=](Vec2 p, float) { return mix(c0, c1, clamp01((p.y - y0) / (y1 - y0))); };
}
// Both halves give cm at ym, so the gradient has no step there. The three heights must differ and
// rise, as each gap is a divisor.
Paint vertical3(float y0, Color c0, float ym, Color cm, float y1, Color c1) {
    return [=](Vec2 p, float) {
        if (p.y < ym) return mix(c0, cm, clamp01((p.y - y0) / (ym - y0)));
        return mix(cm, c1, clamp01((p.y - ym) / (y1 - ym)));
    };
}
Paint radial(Vec2 c, float r, Color inner, Color outer) {
    return [=](Vec2 p, float) { return mix(inner, outer, clamp01(length(p - c) / r)); };
}

// ---- drawing

namespace {
// a is the final opacity. Callers have already worked the colour's own alpha and the coverage into
// it, and s.a is not read here.
void blend(Color& d, Color s, float a) {
    // s is straight, d premultiplied.
    d.r = s.r * a + d.r * (1 - a);
    d.g = s.g * a + d.g * (1 - a);
    d.b = s.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}
void range(const Image& img, const Box* b, int& x0, int& y0, int& x1, int& y1) {
    x0 = 0, y0 = 0, x1 = img.w, y1 = img.h;
    if (b) {
        x0 = std::max(0, static_cast<int>(std::floor(b->x0)));
        y0 = std::max(0, static_cast<int>(std::floor(b->y0)));
        x1 = std::min(img.w, static_cast<int>(std::ceil(b->x1)));
        y1 = std::min(img.h, static_cast<int>(std::ceil(b->y1)));
    }
}
}  // namespace

// bounds must enclose the shape including its soft edge, since pixels outside the box are not
// looked at.
void fill(Image& img, const Sdf& sdf, const Paint& paint, const Box* bounds) {
    int x0, y0, x1, y1;
    range(img, bounds, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const float d = sdf(p);
            // Turns distance into a one-pixel ramp for smooth edges: -0.5 is fully covered, 0 is
            // half and 0.5 is nothing.
            const float cov = clamp01(0.5f - d);
            if (cov <= 0) continue;
            const Color c = paint(p, d);
            blend(img.at(x, y), c, c.a * cov);
        }
}
void fill(Image& img, const Sdf& sdf, Color c, const Box* bounds) { fill(img, sdf, solid(c), bounds); }

// Draw this before the shape itself, because the shadow also fills the area under it. blur must be
// above zero, as smoothstep divides by twice its value.
void shadow(Image& img, const Sdf& sdf, Vec2 offset, float blur, Color c) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Vec2 p{x + 0.5f - offset.x, y + 0.5f - offset.y};
            // Full strength from blur pixels inside the edge, half on the edge, and nothing from
            // blur pixels outside.
            const float a = c.a * (1 - smoothstep(-blur, blur, sdf(p)));
            if (a > 0) blend(img.at(x, y), c, a);
        }
}
void glow(Image& img, const Sdf& sdf, float width, Color c) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float d = sdf({x + 0.5f, y + 0.5f});
            // Starting one pixel inside puts glow beneath the half-covered edge pixels of a shape
            // drawn later.
            if (d < -1 || d > width) continue;
            float t = 1 - clamp01(d / width);
            // Squaring makes the fade drop quickly: at half the width only a quarter of the
            // strength is left.
            const float a = c.a * t * t;
            if (a > 0) blend(img.at(x, y), c, a);
        }
}
void bevel(Image& img, const Sdf& sdf, float width, float light, float dark) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const float d = sdf(p);
            if (d > 0.5f || d < -width) continue;
            // Differences across one pixel give the gradient, which points out of the shape. That
            // makes five distance evaluations for each rim pixel.
            const float gx = sdf({p.x + 0.5f, p.y}) - sdf({p.x - 0.5f, p.y});
            const float gy = sdf({p.x, p.y + 0.5f}) - sdf({p.x, p.y - 0.5f});
            const float gl = std::sqrt(gx * gx + gy * gy);
            // Where the distance is flat, as at a circle's centre, there is no direction to light
            // and the next lines would divide by zero.
            if (gl < 1e-6f) continue;
            // With y down, an edge facing up has negative gy and so a positive result. A top edge
            // gets 0.85 and a left edge 0.15, so the light comes slightly from the left.
            const float up = -(gy / gl) * 0.85f - (gx / gl) * 0.15f;
            float t = 1 - clamp01(-d / width);
            t = t * t;
            const float cov = clamp01(0.5f - d);
            if (up > 0)
                blend(img.at(x, y), Color{1, 1, 1, 1}, light * up * t * cov);
            else
                blend(img.at(x, y), Color{0, 0, 0, 1}, dark * -up * t * cov);
        }
}
// src is already premultiplied, so its colour is added without another multiplication by s.a.
// Offsets may be negative; pixels that fall outside dst are skipped.
void over(Image& dst, const Image& src, int ox, int oy) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const int dx = x + ox, dy = y + oy;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const Color s = src.at(x, y);
            Color& d = dst.at(dx, dy);
            d.r = s.r + d.r * (1 - s.a);
            d.g = s.g + d.g * (1 - s.a);
            d.b = s.b + d.b * (1 - s.a);
            d.a = s.a + d.a * (1 - s.a);
        }
}

namespace {
struct Tap {
    int index;
    float weight;
};
// Per destination coordinate, the source samples that feed it: area weights when
// shrinking (no aliasing), linear weights when growing.
std::vector<std::vector<Tap>> taps(int srcN, int dstN) {
    std::vector<std::vector<Tap>> out(dstN);
    const float scale = static_cast<float>(srcN) / dstN;
    for (int i = 0; i < dstN; ++i) {
        auto& t = out[i];
        if (scale > 1) {
            // Each target pixel covers the span a to b of the source. From 5 samples to 2 the
            // scale is 2.5, so the first takes samples 0, 1 and 2 with 1, 1 and 0.5, which
            // normalise to 0.4, 0.4 and 0.2.
            const float a = i * scale, b = (i + 1) * scale;
            float sum = 0;
            for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)); ++s) {
                const float w = std::min(b, s + 1.0f) - std::max(a, static_cast<float>(s));
                // Rounding in b can push the loop one sample past the end; the index test drops it
                // and dividing by sum keeps the total at 1.
                if (w > 0 && s >= 0 && s < srcN) {
                    t.push_back({s, w});
                    sum += w;
                }
            }
            for (auto& tap : t) tap.weight /= sum;
        } else {
            // Lines up pixel centres rather than corners. From 2 samples to 4, the first u is
            // -0.25, and clamping sends both taps to sample 0. At equal size f is 0, so pixels are
            // copied unchanged.
            const float u = (i + 0.5f) * scale - 0.5f;
            const int s0 = static_cast<int>(std::floor(u));
            const float f = u - s0;
            t.push_back({std::clamp(s0, 0, srcN - 1), 1 - f});
            t.push_back({std::clamp(s0 + 1, 0, srcN - 1), f});
        }
    }
    return out;
}
}  // namespace

// Works in two passes, columns first and then rows, so a pixel costs the sum of both tap counts
// and not their product. src must not be empty, as taps clamps indices to its last sample.
Image resample(const Image& src, int w, int h) {
    const auto tx = taps(src.w, w);
    const auto ty = taps(src.h, h);
    Image mid(w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c{0, 0, 0, 0};
            for (const auto& t : tx[x]) {
                const Color s = src.at(t.index, y);
                c.r += s.r * t.weight, c.g += s.g * t.weight, c.b += s.b * t.weight, c.a += s.a * t.weight;
            }
            mid.at(x, y) = c;
        }
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c{0, 0, 0, 0};
            for (const auto& t : ty[y]) {
                const Color s = mid.at(x, t.index);
                c.r += s.r * t.weight, c.g += s.g * t.weight, c.b += s.b * t.weight, c.a += s.a * t.weight;
            }
            out.at(x, y) = c;
        }
    return out;
}

void drawScaled(Image& dst, const Image& src, float x, float y, float w, float h, float alpha) {
    // Size and position are rounded to whole pixels separately, and a side never shrinks below one
    // pixel.
    Image s = resample(src, std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h))));
    if (alpha < 1)
        for (auto& c : s.px) c = {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha};
    over(dst, s, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void dither(Image& img, uint32_t seed, float amount) {
    Rng rng(seed);
    for (auto& c : img.px) {
        // One offset serves all three channels, so only brightness shifts, by at most amount / 2
        // steps of 8 bits. Scaling by alpha leaves transparent pixels untouched.
        const float n = (rng.uniform() - 0.5f) * amount / 255.0f * c.a;
        c.r += n, c.g += n, c.b += n;
    }
}

void savePng(const Image& img, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // RGBA32 means the bytes lie in the order r, g, b, a on any byte order, which the row offsets
    // 0 to 3 below rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (int y = 0; y < img.h; ++y) {
        // Rows can be padded, so the step is pitch and not four times the width.
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < img.w; ++x) {
            const Color c = img.at(x, y);
            const float a = clamp01(c.a);
            // PNG stores straight colour, so the premultiplication is undone. Transparent pixels
            // become black instead of dividing by zero.
            const float inv = a > 1e-6f ? 1.0f / a : 0.0f;
            row[x * 4 + 0] = q(c.r * inv);
            row[x * 4 + 1] = q(c.g * inv);
            row[x * 4 + 2] = q(c.b * inv);
            row[x * 4 + 3] = q(a);
        }
    }
    const int rc = IMG_SavePNG(s, path.string().c_str());
    // Freed before rc is checked, so a failed write does not leak the surface.
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
}

Image fromSurface(SDL_Surface* raw) {
    // The conversion makes a separate surface; only that one is freed below, and raw stays with
    // the caller.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) throw std::runtime_error(SDL_GetError());
    Image img(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const float a = row[x * 4 + 3] / 255.0f;
            img.at(x, y) = {row[x * 4] / 255.0f * a, row[x * 4 + 1] / 255.0f * a, row[x * 4 + 2] / 255.0f * a, a};
        }
    }
    SDL_FreeSurface(s);
    return img;
}

Image loadPng(const std::filesystem::path& path) {
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) throw std::runtime_error("cannot read " + path.string() + ": " + IMG_GetError());
    Image img = fromSurface(raw);
    SDL_FreeSurface(raw);
    return img;
}

// The state only steps by a constant; the mixing happens on a copy, whose upper 32 bits are
// returned. Unsigned wraparound is well defined, so a seed gives the same sequence everywhere.
uint32_t Rng::next() {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}
// The divisor is 2 to the 32nd. The largest values round up to it as floats, so the result can
// equal hi.
float Rng::uniform(float lo, float hi) { return lo + (hi - lo) * (next() / 4294967296.0f); }

}  // namespace assetgen
