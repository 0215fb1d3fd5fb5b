#include "tools/levels/Generator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Random.hpp"

namespace levels {

std::uint64_t LevelSeed(std::uint64_t seed, Track track, int number) {
    return DealSeed(seed ^ (track == Track::Daily ? 0xDA11ULL << 32 : 0), number);
}

void StretchOf(int level, int& first, int& length) {
    if (level <= kFirstStretch) {
        first = 1;
        length = kFirstStretch;
        return;
    }
    int k = (level - kFirstStretch - 1) / kStretch;
    first = kFirstStretch + 1 + k * kStretch;
    length = kStretch;
}

std::vector<int> ShapeSequence(std::uint64_t seed, Track track, int count) {
    engine::RandomGenerator rng(LevelSeed(seed, track, 0));
    std::vector<int> shapes;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        // Early levels keep to the plain solid outlines; glyphs and rings come later.
        int pool = i < 30 ? 10 : ShapeCount();
        int s = rng.Range(0, pool - 1);
        if (s >= previous && previous >= 0 && previous < pool) ++s;
        if (s == previous) s = (s + 1) % pool;
        shapes.push_back(s);
        previous = s;
    }
    return shapes;
}

namespace {

int RoundToThree(double v) { return std::max(3, static_cast<int>(std::lround(v / 3.0)) * 3); }
double Grow(double n, double scale) { return 1.0 - std::exp(-n / scale); }

}  // namespace

Plan PlanLevel(std::uint64_t seed, Track track, int number, int shape) {
    Plan plan;
    plan.shape = shape;
    plan.track = track;
    plan.number = number;
    engine::RandomGenerator rng(LevelSeed(seed, track, number) ^ 0x9E37ULL);
    int tiles = 0, sheets = 1, types = 3, spread = 60;
    Target t;

    if (track == Track::Main) {
        const int n = number;
        int first = 1, length = kFirstStretch;
        StretchOf(n, first, length);
        const double p = length > 1 ? double(n - first) / double(length - 1) : 0.0;  // 0 after a chest, 1 at it
        const bool hard = n >= 20 && n % 10 == 0;
        if (n <= 10) {
            // The first launch teaches: one sheet, nine tiles, three pictures; then slowly more.
            static const int kTiles[10] = {9, 12, 15, 18, 21, 24, 27, 30, 33, 36};
            static const int kSheets[10] = {1, 2, 2, 2, 2, 2, 3, 3, 3, 3};
            static const int kTypes[10] = {3, 3, 3, 4, 4, 4, 4, 5, 5, 5};
            tiles = kTiles[n - 1];
            sheets = kSheets[n - 1];
            types = kTypes[n - 1];
            spread = 70;
            t.botLow = 0.955;
            t.botAim = 0.99;
            t.botHigh = 1.0;
            plan.minTypes = 3;
            plan.maxTypes = types;
        } else {
            const double g = Grow(n - 1, 350.0);
            double size = 36 + 174 * g;
            size *= 0.92 + 0.16 * p;  // tiles grow through a stretch too
            if (hard) size *= 1.08;
            tiles = std::clamp(RoundToThree(size), 36, 210);
            sheets = static_cast<int>(std::lround(3 + 5 * Grow(n, 500.0))) + (hard ? 1 : 0);
            sheets = std::clamp(std::max(sheets, (tiles + 54) / 55), 3, 8);
            if (hard && n >= 300) sheets = std::max(sheets, 6);
            types = static_cast<int>(std::lround(5 + 9 * Grow(n, 450.0))) + (hard ? 1 : 0);
            spread = static_cast<int>(std::lround(80 - 40 * Grow(n, 600.0)));
            plan.minTypes = 3;
            plan.maxTypes = std::min(16, types + 5);
            if (hard) {
                t.botLow = 0.20;
                t.botHigh = 0.45;
                t.botAim = n < 200 ? 0.38 : 0.32;
            } else {
                double base = 0.90 - 0.30 * Grow(n, 400.0);
                t.botAim = std::max(0.25, base + 0.14 * (0.5 - p));
                t.botLow = std::max(0.18, t.botAim - 0.08);
                t.botHigh = std::min(1.0, t.botAim + 0.08);
            }
            t.perfectLow = n <= 20 ? 0.99 : 0.90;
        }
        if (n <= 20) t.perfectLow = 0.99;
    } else {
        // Daily: month m (0..11), day d; a month gets harder towards its end.
        static const int kMonthDays[12] = {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30};
        int day = number, month = 0;
        while (month < 11 && day > kMonthDays[month]) day -= kMonthDays[month++];
        const double q = (day - 1) / 29.0;
        tiles = std::clamp(RoundToThree(96 + 60 * q + rng.Range(-2, 3) * 3), 36, 210);
        sheets = std::clamp(4 + static_cast<int>(std::lround(2 * q)), (tiles + 54) / 55, 8);
        types = 9 + static_cast<int>(std::lround(3 * q));
        spread = 60;
        plan.minTypes = 3;
        plan.maxTypes = 16;
        t.botAim = 0.72 - 0.30 * q;
        t.botLow = t.botAim - 0.08;
        t.botHigh = t.botAim + 0.08;
        t.perfectLow = 0.90;
    }
    plan.types = std::clamp(types, plan.minTypes, plan.maxTypes);
    plan.params.tiles = tiles;
    plan.params.sheets = sheets;
    plan.params.spread = spread;
    plan.target = t;
    return plan;
}

Layout BuildLayout(const Plan& plan, std::uint64_t seed, ShapeParams* used) {
    Layout layout;
    layout.types = plan.types;
    const std::uint64_t variant = LevelSeed(seed, plan.track, plan.number);
    // Some counts cannot be cut symmetrically from a shape, and thin shapes
    // run out of top sheet: the nearest count, then a steeper stack, is taken.
    static const int kNudges[] = {0, 3, -3, 6, -6, 9, -9, 12, -12};
    static const int kSpreads[] = {100, 70, 50, 30, 15, 0};
    for (int spreadShare : kSpreads) {
        for (int nudge : kNudges) {
            ShapeParams params = plan.params;
            params.shape = plan.shape;
            params.tiles = plan.params.tiles + nudge;
            params.spread = plan.params.spread * spreadShare / 100;
            if (params.tiles < 3 || params.tiles > 210) continue;
            if (auto cells = CutLayout(params, variant)) {
                layout.cells = std::move(*cells);
                layout.types = std::min(plan.types, static_cast<int>(layout.cells.size()) / 3);
                if (used) *used = params;
                return layout;
            }
        }
    }
    return layout;
}

bool Meets(const Measurement& m, const Target& t) {
    return m.deals > 0 && m.bot >= t.botLow && m.bot <= t.botHigh && m.bot >= 0.15 && m.perfect >= t.perfectLow &&
           m.unknown <= t.unknownHigh;
}

namespace {

// How far a measurement is from its target (0 when it meets it); perfect play
// and unknowns weigh more than the bot's feel.
double Miss(const Measurement& m, const Target& t) {
    double miss = 0.0;
    if (m.bot < t.botLow) miss += t.botLow - m.bot;
    if (m.bot > t.botHigh) miss += m.bot - t.botHigh;
    if (m.perfect < t.perfectLow) miss += 4 * (t.perfectLow - m.perfect);
    if (m.unknown > t.unknownHigh) miss += 4 * (m.unknown - t.unknownHigh);
    return miss;
}

}  // namespace

Generated GenerateLevel(std::uint64_t seed, const Plan& start, const GenerateOptions& options) {
    Generated best;
    double bestMiss = 1e9;
    Plan plan = start;
    const std::uint64_t dealSeed = LevelSeed(seed, plan.track, plan.number) ^ 0xDEA1ULL;
    MeasureOptions quick;
    quick.deals = options.deals;
    quick.solve = false;
    MeasureOptions full = quick;
    full.solve = true;
    full.nodeBudget = options.nodeBudget;

    // The attempt whose bot rate came closest, for when none meets the target.
    struct Near {
        Plan plan;
        Layout layout;
        double miss = 1e9;
    } nearest;
    auto keep = [&](const Plan& p, const ShapeParams& used, const Layout& layout, const Measurement& m, int attempt) {
        double miss = Miss(m, p.target);
        if (miss >= bestMiss) return;
        bestMiss = miss;
        best.plan = p;
        best.plan.params = used;
        best.plan.types = layout.types;
        best.layout = layout;
        best.measured = m;
        best.attempts = attempt;
        best.met = Meets(m, p.target);
    };

    int lastDirection = 0;
    int spreadStep = 15;
    for (int attempt = 1; attempt <= options.maxAttempts && !best.met; ++attempt) {
        ShapeParams used;
        Layout layout = BuildLayout(plan, seed, &used);
        if (layout.cells.empty()) {
            // The shape cannot hold this many tiles on these sheets: one more sheet.
            if (plan.params.sheets >= 8) break;
            ++plan.params.sheets;
            continue;
        }
        // The bot first: it is cheap, and most adjustments are about its feel.
        Measurement m = Measure(layout, dealSeed, quick);
        const bool botOk = m.bot >= plan.target.botLow && m.bot <= plan.target.botHigh && m.bot >= 0.15;
        if (botOk) {
            m = Measure(layout, dealSeed, full);
            keep(plan, used, layout, m, attempt);
            if (best.met) break;
        } else {
            m.perfect = 1.0;  // not measured: only the bot decides this step
            double miss = Miss(m, plan.target);
            if (miss < nearest.miss) {
                nearest = {plan, layout, miss};
                nearest.plan.params = used;
                nearest.plan.types = layout.types;
            }
        }
        // Adjust: fewer pictures or a looser stack make it easier, more and denser harder.
        const bool tooHard = m.perfect < plan.target.perfectLow || m.unknown > plan.target.unknownHigh ||
                             m.bot < plan.target.botLow || m.bot < 0.15;
        const int direction = tooHard || m.bot <= plan.target.botHigh ? -1 : +1;
        if (lastDirection != 0 && direction != lastDirection) {
            // Overshot with a picture more or less: move the stack, in smaller steps each time.
            spreadStep = std::max(4, spreadStep / 2);
            plan.params.spread = std::clamp(plan.params.spread + (direction < 0 ? spreadStep : -spreadStep), 10, 120);
        } else if (direction < 0) {
            if (plan.types > plan.minTypes) {
                --plan.types;
            } else {
                plan.params.spread = std::min(120, plan.params.spread + spreadStep);
            }
        } else if (plan.types < std::min(plan.maxTypes, plan.params.tiles / 3)) {
            ++plan.types;
        } else if (plan.params.spread > 10) {
            plan.params.spread = std::max(10, plan.params.spread - spreadStep);
        } else if (plan.params.sheets < 8) {
            ++plan.params.sheets;  // a taller stack hides more
        }
        lastDirection = direction;
    }
    if (!best.met && !nearest.layout.cells.empty()) {
        Measurement m = Measure(nearest.layout, dealSeed, full);
        ShapeParams used = nearest.plan.params;
        keep(nearest.plan, used, nearest.layout, m, options.maxAttempts);
    }
    if (best.layout.cells.empty()) {
        // Nothing was measured (every cut failed): keep the plan's own layout unmeasured.
        best.plan = start;
        best.layout = BuildLayout(start, seed, &best.plan.params);
    }
    return best;
}

}  // namespace levels
