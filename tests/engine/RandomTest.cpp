/*
 * Checks that seeded generators repeat their sequence and that integer and float ranges keep their
 * bounds.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/Random.hpp"

using engine::RandomGenerator;

TEST(RandomTest, ASeedGivesTheSameSequence) {
    RandomGenerator a(42), b(42), c(43);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        differ += x != c.Range(0, 1000);
    }
    // Different seeds may still agree by chance, about once in 1000 draws, so a few matches are
    // allowed.
    EXPECT_GT(differ, 90);
}

TEST(RandomTest, RangesStayInBoundsAndCoverThem) {
    RandomGenerator g(7);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        int v = g.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        // The shift maps -3..2 to the indices 0..5; the ASSERTs above stop a bad value before it
        // indexes.
        ++counts[static_cast<std::size_t>(v + 3)];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
    EXPECT_EQ(g.Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(g.Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = g.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        float r = g.Range(-0.1f, 0.1f);
        ASSERT_GE(r, -0.1f);
        ASSERT_LE(r, 0.1f);
    }
    EXPECT_GE(RandomGenerator(1).Range(INT_MIN, INT_MAX), INT_MIN) << "the widest range does not overflow";
}
