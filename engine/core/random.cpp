/*
 * Spreads one 64-bit seed over four words of state and derives every number from them. All
 * distributions draw through next_u64, so an added or dropped draw changes every later result of a
 * seeded run.
 */
#include "engine/core/random.h"

#include <chrono>
#include <utility>

namespace dl {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

// The four splitmix outputs are distinct, so the state cannot become all zero, where the generator
// would return 0 forever.
void Random::seed_with(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : s_)
        s = splitmix(x);
}

void Random::randomize() {
    if (fixed_) {
        seed_with(*fixed_);
        return;
    }
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed_with(static_cast<uint64_t>(now));
}

uint64_t Random::next_u64() {
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int64_t Random::range_int(int64_t lo, int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    // For the full range span + 1 would wrap to 0 and be used as a divisor.
    if (span == UINT64_MAX) return static_cast<int64_t>(next_u64());
    uint64_t n = span + 1;
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % n);
    // For n = 10 the six draws from 18446744073709551610 up are repeated, as they would favour the
    // remainders 0 to 5.
    uint64_t x;
    do {
        x = next_u64();
    } while (x >= limit);
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + x % n);
}

double Random::unit() {
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

double Random::range_real(double lo, double hi) {
    return lo + (hi - lo) * unit();
}

Random& rng() {
    static Random r;
    return r;
}

} // namespace dl
