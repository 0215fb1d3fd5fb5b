#include "tools/levels/Shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Random.hpp"

namespace levels {
namespace {

struct Segment {
    double x0, y0, x1, y1;
};

double SegmentDistance(const Segment& s, double x, double y) {
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    double len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len, 0.0, 1.0) : 0.0;
    double px = s.x0 + t * dx - x, py = s.y0 + t * dy - y;
    return std::sqrt(px * px + py * py);
}

double Skeleton(const std::vector<Segment>& segments, double x, double y) {
    double best = 1e9;
    for (const auto& s : segments) best = std::min(best, SegmentDistance(s, x, y));
    // Strokes grow from a visible width, so even a thin glyph keeps its strokes.
    return best + 0.6;
}

// The classic heart curve, point down; depth is the scale at which the point
// lies on the outline, so it grows like a radius.
double HeartDepth(double x, double y) {
    double lo = 0.0, hi = 12.0;
    for (int i = 0; i < 30; ++i) {
        double s = (lo + hi) / 2;
        double u = x / s * 1.25, v = -(y / s * 1.25) + 0.25;
        double a = u * u + v * v - 1;
        bool inside = a * a * a - u * u * v * v * v <= 0;
        (inside ? hi : lo) = s;
    }
    return hi * 0.85;
}

// Glyphs of no alphabet: strokes on a 7 x 7 frame, each mirror-symmetric and
// kept clear of the shapes of real letters.
const std::vector<Segment>& Glyph(int k) {
    static const std::array<std::vector<Segment>, 6> glyphs = {{
        // A ladder: two rails and three rungs.
        {{-2.4, -3.3, -2.4, 3.3}, {2.4, -3.3, 2.4, 3.3}, {-2.4, -2, 2.4, -2}, {-2.4, 0, 2.4, 0}, {-2.4, 2, 2.4, 2}},
        // An hourglass: a saltire closed by a lid and a base.
        {{-3, -3.2, 3, 3.2}, {3, -3.2, -3, 3.2}, {-3, -3.2, 3, -3.2}, {-3, 3.2, 3, 3.2}},
        // A crown: three peaks on a band.
        {{-3.2, 3.2, 3.2, 3.2}, {-3.2, 3.2, -3.2, -2.6}, {-3.2, -2.6, -1.6, 0.6}, {-1.6, 0.6, 0, -3.3},
         {0, -3.3, 1.6, 0.6}, {1.6, 0.6, 3.2, -2.6}, {3.2, -2.6, 3.2, 3.2}},
        // A spindle: a lozenge outline pierced top to bottom.
        {{0, -3.4, -2.8, 0}, {-2.8, 0, 0, 3.4}, {0, 3.4, 2.8, 0}, {2.8, 0, 0, -3.4}, {0, -3.4, 0, 3.4}},
        // Two chevrons, one above the other.
        {{-3.2, -0.6, 0, -3.4}, {0, -3.4, 3.2, -0.6}, {-3.2, 3.0, 0, 0.2}, {0, 0.2, 3.2, 3.0}},
        // A window: a frame with a cross of glazing bars.
        {{-3, -3, 3, -3}, {3, -3, 3, 3}, {3, 3, -3, 3}, {-3, 3, -3, -3}, {0, -3, 0, 3}, {-3, 0, 3, 0}},
    }};
    return glyphs[static_cast<std::size_t>(k)];
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {
        "diamond", "disc", "pyramid", "ring", "heart", "cross", "star", "octagon", "arch", "butterfly",
        "glyph-ladder", "glyph-hourglass", "glyph-crown", "glyph-spindle", "glyph-chevrons", "glyph-window"};
    return names;
}

}  // namespace

int ShapeCount() { return static_cast<int>(Names().size()); }

const std::string& ShapeName(int shape) {
    static const std::string unknown = "unknown";
    if (shape < 0 || shape >= ShapeCount()) return unknown;
    return Names()[static_cast<std::size_t>(shape)];
}

int ShapeIndex(const std::string& name) {
    const auto& names = Names();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

double ShapeDepth(int shape, double x, double y) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    switch (shape) {
        case 0: return ax + ay;
        case 1: return std::sqrt(x * x + y * y);
        case 2: return std::max(ax, ay);
        case 3: return std::fabs(std::sqrt(x * x + y * y) - 2.7) + 0.5;
        case 4: return HeartDepth(x, y);
        case 5: return std::min(std::max(2.2 * ax, ay), std::max(ax, 2.2 * ay)) * 0.9;
        case 6: {
            double p = std::pow(ax, 0.6) + std::pow(ay, 0.6);
            return std::pow(p, 1 / 0.6) * 0.55;
        }
        case 7: return std::max({ax, ay, (ax + ay) / 1.35});
        case 8: {
            // An arch: a half ring over two legs.
            double r = std::sqrt(x * x + (y - 0.5) * (y - 0.5));
            double d = y <= 0.5 ? std::fabs(r - 2.8) : std::min(std::fabs(ax - 2.8), 9.0);
            return d + 0.5 + std::max(0.0, y - 3.5);
        }
        case 9: return std::max(ax * 0.75, ay * 1.6 - ax * 0.7 + 0.4);
        default: return Skeleton(Glyph(shape - 10), x, y);
    }
}

namespace {

struct Candidate {
    int sheet, row, col;
    double depth;
};

int Size(int sheet) { return sheet % 2 == 0 ? 9 : 8; }
int Mirror(int sheet, int col) { return Size(sheet) + 1 - col; }

// Slot of a cell in the selection grid, rows and columns 0..10 so neighbours never fall out.
std::size_t Slot(int sheet, int row, int col) {
    return static_cast<std::size_t>(sheet) * 121 + static_cast<std::size_t>(row) * 11 + static_cast<std::size_t>(col);
}

// Cells of the sheet below that a tile of `sheet` at (row, col) lies on.
std::array<std::array<int, 2>, 4> Under(int sheet, int row, int col) {
    if (sheet % 2 == 1) return {{{row, col}, {row, col + 1}, {row + 1, col}, {row + 1, col + 1}}};
    return {{{row, col}, {row - 1, col}, {row - 1, col - 1}, {row, col - 1}}};
}

struct Cutter {
    ShapeParams params;
    std::vector<Candidate> candidates;  // per sheet, in row-major order
    std::vector<char> in;

    int Support(int sheet, int row, int col) const {
        int n = 0;
        for (auto [r, c] : Under(sheet, row, col)) {
            if (r >= 1 && c >= 1 && r <= Size(sheet - 1) && c <= Size(sheet - 1)) n += in[Slot(sheet - 1, r, c)];
        }
        return n;
    }

    int Select(double level) {
        std::fill(in.begin(), in.end(), 0);
        int count = 0;
        const double step = params.spread / 100.0;
        for (const auto& c : candidates) {
            bool take = c.depth <= level - step * c.sheet && (c.sheet == 0 || Support(c.sheet, c.row, c.col) >= 2);
            in[Slot(c.sheet, c.row, c.col)] = take;
            count += take;
        }
        return count;
    }

    int OnSheet(int sheet) const {
        int n = 0;
        for (const auto& c : candidates) n += c.sheet == sheet && in[Slot(c.sheet, c.row, c.col)];
        return n;
    }

    // Taking these cells away leaves every tile above them resting on two.
    bool Removable(int sheet, int row, int colA, int colB) {
        if (sheet + 1 >= params.sheets) return true;
        in[Slot(sheet, row, colA)] = 0;
        in[Slot(sheet, row, colB)] = 0;
        bool ok = true;
        for (int col : {colA, colB}) {
            for (int dr = -1; dr <= 1 && ok; ++dr) {
                for (int dc = -1; dc <= 1 && ok; ++dc) {
                    int r = row + dr, c = col + dc;
                    if (r < 1 || c < 1 || r > Size(sheet + 1) || c > Size(sheet + 1) || !in[Slot(sheet + 1, r, c)])
                        continue;
                    ok = Support(sheet + 1, r, c) >= 2;
                }
            }
        }
        in[Slot(sheet, row, colA)] = 1;
        in[Slot(sheet, row, colB)] = 1;
        return ok;
    }

    // Removes `excess` cells, outermost first, in mirror pairs (or a single
    // cell on the mirror line), never emptying a sheet.
    bool Trim(int excess, double level) {
        const double step = params.spread / 100.0;
        while (excess > 0) {
            const Candidate* best = nullptr;
            double bestMargin = -1e9;
            for (const auto& c : candidates) {
                if (!in[Slot(c.sheet, c.row, c.col)]) continue;
                int mirror = Mirror(c.sheet, c.col);
                if (mirror < c.col) continue;
                bool single = mirror == c.col;
                int needed = single ? 1 : 2;
                if (needed > excess || OnSheet(c.sheet) <= needed) continue;
                if (!Removable(c.sheet, c.row, c.col, mirror)) continue;
                // Prefer pairs while they fit, so a single is left for an odd remainder.
                double margin = c.depth - (level - step * c.sheet) + (single && excess > 1 ? -0.25 : 0.0);
                if (margin > bestMargin) {
                    bestMargin = margin;
                    best = &c;
                }
            }
            if (!best) return false;
            in[Slot(best->sheet, best->row, best->col)] = 0;
            int mirror = Mirror(best->sheet, best->col);
            in[Slot(best->sheet, best->row, mirror)] = 0;
            excess -= mirror == best->col ? 1 : 2;
        }
        return true;
    }
};

}  // namespace

std::optional<std::vector<Cell>> CutLayout(const ShapeParams& params, std::uint64_t variant) {
    if (params.sheets < 1 || params.sheets > 12 || params.tiles < 3 || params.shape < 0 || params.shape >= ShapeCount())
        return std::nullopt;
    engine::RandomGenerator rng(variant);
    const double stretch = 0.85 + 0.3 * rng.Value();
    const double shift = 0.5 * (rng.Range(0, 3) - 1);

    Cutter cut;
    cut.params = params;
    cut.in.assign(static_cast<std::size_t>(params.sheets) * 121, 0);
    for (int s = 0; s < params.sheets; ++s) {
        const double half = s % 2 == 0 ? 0.0 : 0.5;
        for (int r = 1; r <= Size(s); ++r) {
            for (int c = 1; c <= Size(s); ++c) {
                double x = (c + half - 5) / stretch, y = r + half - 5 - shift;
                // The same depth for a cell and its mirror, to the last bit.
                double d = std::min(ShapeDepth(params.shape, std::fabs(x), y), ShapeDepth(params.shape, -std::fabs(x), y));
                cut.candidates.push_back({s, r, c, d});
            }
        }
    }
    double lo = 0.0, hi = 12.0 + params.sheets * params.spread / 100.0;
    if (cut.Select(hi) < params.tiles) return std::nullopt;
    for (int i = 0; i < 40; ++i) {
        double mid = (lo + hi) / 2;
        (cut.Select(mid) >= params.tiles ? hi : lo) = mid;
    }
    int count = cut.Select(hi);
    for (int s = 0; s < params.sheets; ++s) {
        if (cut.OnSheet(s) == 0) return std::nullopt;
    }
    if (!cut.Trim(count - params.tiles, hi)) return std::nullopt;
    std::vector<Cell> cells;
    for (const auto& c : cut.candidates) {
        if (cut.in[Slot(c.sheet, c.row, c.col)]) cells.push_back({c.sheet, c.row, c.col});
    }
    if (static_cast<int>(cells.size()) != params.tiles) return std::nullopt;
    return cells;
}

}  // namespace levels
