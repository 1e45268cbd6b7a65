#include "engine/core/noise.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {

// Skewing between the square grid and the triangle lattice:
// F = (sqrt(3) - 1) / 2, G = (3 - sqrt(3)) / 6.
constexpr double kSkew = 0.36602540378443864676;
constexpr double kUnskew = 0.21132486540518711775;
// Squared radius of a lattice point's reach: the distance between two
// neighbouring points is sqrt(2/3), so each sample feels more than the three
// corners of its triangle, which keeps the output smooth across edges.
constexpr double kRadius2 = 2.0 / 3.0;
// Brings the largest sum to about 0.99: a search over 20000 points of 1000
// seeds found no layer value above 0.0549 before scaling. The output is
// clamped in any case.
constexpr double kScale = 18.0;
// Beyond this the fraction of a coordinate is lost.
constexpr double kMaxCoordinate = 1e12;

constexpr int kGradients = 24;

struct Grad {
    double x, y;
};

// 24 unit vectors, 15 degrees apart, turned by 7.5 degrees so that none lies
// along an axis or along a lattice edge.
const Grad* gradients() {
    static const auto table = [] {
        static Grad g[kGradients];
        const double step = 2.0 * 3.14159265358979323846 / kGradients;
        for (int k = 0; k < kGradients; ++k) {
            double a = (k + 0.5) * step;
            g[k] = {std::cos(a), std::sin(a)};
        }
        return g;
    }();
    return table;
}

uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

const Grad& gradient_at(int64_t seed, int64_t i, int64_t j) {
    uint64_t h = mix(static_cast<uint64_t>(seed) + 0x9e3779b97f4a7c15ULL);
    h = mix(h ^ static_cast<uint64_t>(i));
    h = mix(h ^ (static_cast<uint64_t>(j) * 0xd6e8feb86659fd93ULL));
    return gradients()[h % kGradients];
}

} // namespace

double GradientNoise2D::layer(int64_t seed, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0;
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) return 0.0;
    const double s = (x + y) * kSkew;
    const auto i0 = static_cast<int64_t>(std::floor(x + s));
    const auto j0 = static_cast<int64_t>(std::floor(y + s));
    double sum = 0.0;
    // Every lattice point within reach lies in this 4 x 4 block of the
    // skewed grid.
    for (int64_t di = -1; di <= 2; ++di) {
        for (int64_t dj = -1; dj <= 2; ++dj) {
            const int64_t i = i0 + di, j = j0 + dj;
            const double t = static_cast<double>(i + j) * kUnskew;
            const double dx = x - (static_cast<double>(i) - t);
            const double dy = y - (static_cast<double>(j) - t);
            double a = kRadius2 - dx * dx - dy * dy;
            if (a <= 0.0) continue;
            a *= a;
            const Grad& g = gradient_at(seed, i, j);
            sum += a * a * (g.x * dx + g.y * dy);
        }
    }
    return std::clamp(sum * kScale, -1.0, 1.0);
}

double GradientNoise2D::sample(double x, double y) const {
    if (!(period > 0.0) || !std::isfinite(period)) return 0.0;
    const int layers = std::clamp(octaves, 1, 9);
    double freq = 1.0 / period, weight = 1.0, total = 0.0, sum = 0.0;
    for (int o = 0; o < layers; ++o) {
        sum += weight *
               layer(static_cast<int64_t>(static_cast<uint64_t>(seed) + static_cast<uint64_t>(o)),
                     x * freq, y * freq);
        total += std::fabs(weight);
        freq *= lacunarity;
        weight *= persistence;
    }
    if (!(total > 0.0) || !std::isfinite(sum)) return 0.0;
    return std::clamp(sum / total, -1.0, 1.0);
}

} // namespace dl
