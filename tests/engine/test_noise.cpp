/*
 * Checks the gradient noise by its properties rather than by stored values: range and spread,
 * repeatability by seed, the way octaves are summed, continuity, and a harmless result for
 * unusable input. Settings are plain fields filled in by make, and sample combines the single
 * layers that the static layer function also gives directly, so the tests can rebuild a sum by
 * hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/noise.h"

using dl::GradientNoise2D;

namespace {
GradientNoise2D make(int64_t seed, double period, int octaves, double persistence = 0.5,
                     double lacunarity = 2.0) {
    GradientNoise2D n;
    n.seed = seed;
    n.period = period;
    n.octaves = octaves;
    n.persistence = persistence;
    n.lacunarity = lacunarity;
    return n;
}
} // namespace

TEST(Noise, StaysInRangeAndUsesIt) {
    // The settings include awkward ones. Layer seeds count up from the noise's seed, so INT64_MAX
    // has no room above it for the later octaves. With persistence -0.5 the plain weight sum is 1
    // - 0.5 = 0.5, and dividing by it could give values up to 3 if layers reached 1.
    const GradientNoise2D settings[] = {
        make(0, 2.0, 1),
        make(-7, 64.0, 3),
        make(123456789, 0.5, 9, 0.9, 1.7),
        make(INT64_MAX, 10.0, 4, 1.0, 3.0),
        make(42, 20.0, 2, -0.5),
    };
    for (const auto& n : settings) {
        double lo = 1, hi = -1, sum = 0;
        int count = 0;
        for (int a = 0; a < 300; ++a) {
            for (int b = 0; b < 300; ++b) {
                // Steps scale with the period, so each setting is sampled over about 14 by 15
                // lattice cells: 299 * 0.37 / 8 is 13.8.
                double v = n.sample(a * 0.37 * n.period / 8 - 40, b * 0.41 * n.period / 8 + 3);
                ASSERT_GE(v, -1.0);
                ASSERT_LE(v, 1.0);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                sum += v;
                ++count;
            }
        }
        EXPECT_LT(lo, -0.3) << n.seed;
        EXPECT_GT(hi, 0.3) << n.seed;
        EXPECT_NEAR(sum / count, 0.0, 0.05) << n.seed;
    }
}

TEST(Noise, SameSeedSameValuesOtherSeedOtherValues) {
    const GradientNoise2D a = make(2024, 2.0, 3), b = make(2024, 2.0, 3), c = make(2025, 2.0, 3);
    int differ = 0;
    for (int i = 0; i < 1000; ++i) {
        // The shake reads the noise at (1, t) and (100, t) with t growing.
        double t = i * 0.8;
        EXPECT_EQ(a.sample(1, t), b.sample(1, t));
        EXPECT_EQ(a.sample(100, t), b.sample(100, t));
        if (a.sample(1, t) != c.sample(1, t)) ++differ;
    }
    EXPECT_GT(differ, 900);
}

TEST(Noise, PeriodScalesTheInputAndOctavesAddFinerLayers) {
    const GradientNoise2D one = make(9, 1.0, 1), wide = make(9, 16.0, 1);
    for (int i = 0; i < 100; ++i) {
        double x = i * 0.13, y = i * -0.29;
        // At i = 10, x is 1.3: the wide noise gets 20.8 and divides by 16, back to 1.3. A power of
        // two keeps this scaling free of rounding.
        EXPECT_DOUBLE_EQ(wide.sample(x * 16, y * 16), one.sample(x, y));
        EXPECT_DOUBLE_EQ(one.sample(x, y), GradientNoise2D::layer(9, x, y));
        // Two layers: (first + 0.5 * second at double frequency) / 1.5.
        double expected =
            (GradientNoise2D::layer(9, x, y) + 0.5 * GradientNoise2D::layer(10, 2 * x, 2 * y)) /
            1.5;
        // The second octave has its own seed, 10 after 9, so it is not a shrunken copy of the
        // first.
        EXPECT_NEAR(make(9, 1.0, 2).sample(x, y), expected, 1e-12);
    }
}

TEST(Noise, IsContinuous) {
    const GradientNoise2D n = make(5, 1.0, 1);
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
        double x = i * 0.001 - 3, y = std::sin(i * 0.01) * 4;
        // A step of 1e-4 that changes the value by less than 1e-2 means a slope below 100, while a
        // jump at a cell edge would not shrink with the step.
        worst = std::max(worst, std::fabs(n.sample(x + 1e-4, y) - n.sample(x, y)));
    }
    EXPECT_LT(worst, 1e-2); // the slope is bounded: no jumps at lattice edges
}

TEST(Noise, UnusableInputGivesZero) {
    const double inf = INFINITY, nan = NAN;
    // 1e300, and a period of 1e-300, are finite but give lattice coordinates no integer type can
    // hold, and converting such a double is undefined in C++. The loop asks only for a finite
    // value in range; exact zeros are checked after it.
    struct Case {
        GradientNoise2D n;
        double x, y;
    } cases[] = {
        {make(1, 2.0, 3), nan, 0},        {make(1, 2.0, 3), 0, inf},
        {make(1, 0.0, 3), 1, 1},          {make(1, -2.0, 3), 1, 1},
        {make(1, nan, 3), 1, 1},          {make(1, 2.0, 3), 1e300, 5},
        {make(1, 1e-300, 3), 1, 1},       {make(1, 2.0, 0), 0, 0},
        {make(1, 2.0, 3, nan), 0.3, 0.3}, {make(1, 2.0, 3, 0.5, inf), 0.3, 0.3},
    };
    for (const auto& c : cases) {
        double v = c.n.sample(c.x, c.y);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, -1.0);
        EXPECT_LE(v, 1.0);
    }
    EXPECT_EQ(make(1, 2.0, 3).sample(nan, 0), 0.0);
    EXPECT_EQ(make(1, 0.0, 3).sample(1, 1), 0.0);
    EXPECT_EQ(GradientNoise2D::layer(1, 1e300, 5), 0.0);
}
