/*
 * Tests level generation from the bottom up: cutting a shape into stacked cells, planning each
 * level's size and targets along the curve, and generating a level that meets its plan. Geometry
 * is checked with small helpers that work out mirroring and support on their own, apart from the
 * generator's code. Shape sequences are indexed from zero while levels count from one, hence the n
 * - 1 throughout. Each stage must also be repeatable, so results are cut or generated a second
 * time from the same seed and knobs and compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/levels/Generator.hpp"
#include "tools/levels/Shapes.hpp"

using namespace levels;

namespace {

// Columns run from 1 to this size. Even sheets have nine and odd ones eight, because odd sheets
// are shifted by half a tile.
int Size(int sheet) { return sheet % 2 == 0 ? 9 : 8; }

bool Has(const std::vector<Cell>& cells, Cell c) {
    for (const Cell& x : cells) {
        if (x == c) return true;
    }
    return false;
}

// How many tiles of the sheet below a tile rests on.
int Support(const std::vector<Cell>& cells, const Cell& c) {
    // An odd sheet's tile at row 3, column 4 lies over rows 3 and 4, columns 4 and 5 below. On an
    // even sheet it lies over rows 2 and 3, columns 3 and 4. Positions off the edge are simply not
    // found, so a corner tile of an upper even sheet can count one support at most.
    int n = 0;
    if (c.sheet % 2 == 1) {
        for (auto [dr, dc] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) n += Has(cells, {c.sheet - 1, c.row + dr, c.col + dc});
    } else {
        for (auto [dr, dc] : {std::pair{0, 0}, {-1, 0}, {-1, -1}, {0, -1}})
            n += Has(cells, {c.sheet - 1, c.row + dr, c.col + dc});
    }
    return n;
}

}  // namespace

TEST(Shapes, CutSymmetricSupportedLayoutsTheLoaderAccepts) {
    // Every shape at the sizes the curve asks for: the generator's cut (with
    // its fallbacks for thin shapes) always gives a layout, of the asked size
    // or within four triples of it.
    const ShapeParams sizes[] = {{0, 9, 1, 60}, {0, 36, 3, 60}, {0, 90, 4, 50}, {0, 150, 6, 40}, {0, 210, 8, 20}};
    for (int shape = 0; shape < ShapeCount(); ++shape) {
        for (ShapeParams p : sizes) {
            Plan plan;
            plan.shape = shape;
            plan.params = p;
            // One type for every nine tiles, held between 1 and 16: 9 tiles give 1, 90 give 10,
            // and 210 would give 23 but stop at 16.
            plan.types = std::clamp(p.tiles / 9, 1, 16);
            const std::string what = ShapeName(shape) + " " + std::to_string(p.tiles) + "/" + std::to_string(p.sheets);
            ShapeParams used;
            Layout layout = BuildLayout(plan, 42, &used);
            if (p.tiles == 9 && layout.cells.empty()) continue;  // a stroke glyph may not fit in nine tiles
            ASSERT_FALSE(layout.cells.empty()) << what;
            const auto& cells = layout.cells;
            EXPECT_EQ(static_cast<int>(cells.size()), used.tiles) << what;
            // The cut may settle on another size than the one asked, and used reports it. Four
            // triples are 12 tiles, so a request for 150 may end anywhere from 138 to 162.
            EXPECT_LE(std::abs(used.tiles - p.tiles), 12) << what;
            EXPECT_EQ(layout.Problem(), "") << what;
            EXPECT_EQ(layout.Sheets(), p.sheets) << what;
            for (const Cell& c : cells) {
                // The mirror of column c is size + 1 - c. On nine columns 1 pairs with 9 and 5
                // with itself; on eight, 4 pairs with 5.
                EXPECT_TRUE(Has(cells, {c.sheet, c.row, Size(c.sheet) + 1 - c.col})) << what << " mirror of " << c.col;
                if (c.sheet > 0) {
                    // The bottom sheet rests on nothing and is left out. Higher tiles need at
                    // least two of their four possible supports.
                    EXPECT_GE(Support(cells, c), 2) << what << " sheet " << c.sheet;
                }
            }
            // The knobs it reports cut exactly this layout again.
            auto again = CutLayout(used, LevelSeed(42, Track::Main, plan.number));
            ASSERT_TRUE(again) << what;
            EXPECT_EQ(*again, cells) << what;
        }
    }
    EXPECT_FALSE(CutLayout({0, 600, 2, 50}, 1)) << "two sheets cannot hold 600 tiles";
    // Shapes count from zero, so ShapeCount() is the first index out of range.
    EXPECT_FALSE(CutLayout({ShapeCount(), 30, 2, 50}, 1)) << "no such shape";
}

TEST(Curve, FollowsTheDesign) {
    const auto shapes = ShapeSequence(kDefaultSeed, Track::Main, kMainLevels);
    Plan first = PlanLevel(kDefaultSeed, Track::Main, 1, shapes[0]);
    EXPECT_EQ(first.params.tiles, 9);
    EXPECT_EQ(first.params.sheets, 1);
    EXPECT_EQ(first.types, 3);
    for (int n = 1; n <= kMainLevels; ++n) {
        Plan p = PlanLevel(kDefaultSeed, Track::Main, n, shapes[static_cast<std::size_t>(n - 1)]);
        ASSERT_EQ(p.params.tiles % 3, 0) << n;
        ASSERT_LE(p.params.tiles, 210) << n;
        ASSERT_LE(p.maxTypes, 16) << n;
        ASSERT_GE(p.target.botLow, 0.15) << n;
        if (n <= 10) {
            EXPECT_GT(p.target.botLow, 0.95) << n;
        }
        if (n <= 20) {
            EXPECT_GE(p.target.perfectLow, 0.99) << n;
        }
        // Every tenth level is a hard one, starting at 20 because level 10 still belongs to the
        // easy opening. Level 20 meets this band and the near-certain perfect win above at once,
        // as the two limits concern different players.
        if (n >= 20 && n % 10 == 0) {
            EXPECT_GE(p.target.botLow, 0.20) << n;
            EXPECT_LE(p.target.botHigh, 0.45) << n;
        }
        if (n >= 300 && n % 10 == 0) {
            EXPECT_GE(p.params.sheets, 6) << n;
        }
        if (n > 1) {
            ASSERT_NE(shapes[static_cast<std::size_t>(n - 1)], shapes[static_cast<std::size_t>(n - 2)]) << n;
        }
    }
    // The saw-tooth: within a chest stretch the bot's aim falls; after the chest it rises again.
    struct Stretch {
        // The level asked about, then the expected first level and length of its stretch. After
        // the opening 15, stretches start at 16 + 20k, so level 2120 falls in the one from 2116 (k
        // = 105).
        int level, first, length;
    } stretches[] = {{1, 1, 15}, {15, 1, 15}, {16, 16, 20}, {35, 16, 20}, {36, 36, 20}, {2120, 2116, 20}};
    for (auto s : stretches) {
        int first = 0, length = 0;
        StretchOf(s.level, first, length);
        EXPECT_EQ(first, s.first) << s.level;
        EXPECT_EQ(length, s.length) << s.level;
    }
    for (int start : {36, 516, 1016, 2016}) {
        // The shape is fixed at 0 so that only the level number varies between the plans compared.
        // For start 36 these are levels 35, 37 and 54; none is a multiple of ten, which would
        // bring in a hard level's aim.
        auto aim = [&](int n) { return PlanLevel(kDefaultSeed, Track::Main, n, 0).target.botAim; };
        EXPECT_GT(aim(start + 1), aim(start + 18)) << start;  // falls through the stretch (both ordinary levels)
        EXPECT_LT(aim(start - 1), aim(start + 1)) << start;   // and recovers after the chest
    }
    const auto daily = ShapeSequence(kDefaultSeed, Track::Daily, kDailyLevels);
    for (std::size_t i = 1; i < daily.size(); ++i) ASSERT_NE(daily[i], daily[i - 1]) << i;
}

TEST(Generator, MeetsTheTargetOfASampleAndDoesItAgainTheSameWay) {
    const auto shapes = ShapeSequence(kDefaultSeed, Track::Main, 40);
    GenerateOptions options;
    options.deals = 60;
    for (int n : {1, 12, 30}) {
        Plan plan = PlanLevel(kDefaultSeed, Track::Main, n, shapes[static_cast<std::size_t>(n - 1)]);
        Generated a = GenerateLevel(kDefaultSeed, plan, options);
        Generated b = GenerateLevel(kDefaultSeed, plan, options);
        EXPECT_TRUE(a.met) << n << ": bot " << a.measured.bot << ", perfect " << a.measured.perfect;
        // Checks the met flag against the measured numbers themselves, so the two cannot drift
        // apart.
        EXPECT_TRUE(Meets(a.measured, plan.target)) << n;
        EXPECT_EQ(a.layout.Problem(), "") << n;
        EXPECT_EQ(a.layout.cells, b.layout.cells) << n;
        EXPECT_EQ(a.layout.types, b.layout.types) << n;
        // Exact equality of the measured rate is intended: the same seed, plan and options must
        // replay the same measurement.
        EXPECT_EQ(a.measured.bot, b.measured.bot) << n;
        // The knobs it settled on cut the same layout again without measuring.
        Layout again = BuildLayout(a.plan, kDefaultSeed);
        EXPECT_EQ(again.cells, a.layout.cells) << n;
    }
}
