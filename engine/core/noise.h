#pragma once
// Two-dimensional gradient noise on a simplex (triangle) lattice, in the
// manner of OpenSimplex: each lattice point within a radius of the sample
// carries a pseudo-random unit gradient chosen by hashing the seed with the
// point, and adds (r² - d²)^4 times the gradient's dot product with the
// offset. Smooth, without the axis-aligned look of grid noise, and the same
// for the same seed on every machine.
//
// Layers (octaves) are summed as fractal noise: the first at frequency
// 1 / period, each next one at `lacunarity` times the frequency and
// `persistence` times the weight; the sum is divided by the total weight and
// clamped to [-1, 1].

#include <cstdint>

namespace dl {

class GradientNoise2D {
public:
    int64_t seed = 0;
    double period = 64.0;     // size of the features: larger is smoother
    int octaves = 3;          // layers, 1 to 9 (values outside are clamped)
    double persistence = 0.5; // weight of each layer relative to the one before
    double lacunarity = 2.0;  // frequency of each layer relative to the one before

    // Noise at (x, y), in [-1, 1]. Non-finite input, a period that is not
    // positive, or coordinates too large to place on the lattice give 0.
    double sample(double x, double y) const;

    // One layer at unit frequency with the given seed, in [-1, 1].
    static double layer(int64_t seed, double x, double y);
};

} // namespace dl
