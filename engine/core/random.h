#pragma once
// The game's one random source. Screens reseed it from the clock when they
// start (randomize); with a fixed seed (the --seed option) every reseed uses
// that seed instead, so runs are reproducible. The generator and its
// distributions are our own (xoshiro256**), so a seed gives the same numbers
// on every platform.

#include <cstdint>
#include <optional>
#include <vector>

namespace dl {

class Random {
public:
    explicit Random(uint64_t seed = 0x9e3779b97f4a7c15ULL) { seed_with(seed); }

    void seed_with(uint64_t seed);
    // Reseeds from the clock, or from the fixed seed when one is set.
    void randomize();
    void set_fixed_seed(std::optional<uint64_t> seed) { fixed_ = seed; }
    std::optional<uint64_t> fixed_seed() const { return fixed_; }

    uint64_t next_u64();
    // A whole number in [lo, hi] (both included); lo > hi are swapped.
    int64_t range_int(int64_t lo, int64_t hi);
    // A real in [lo, hi).
    double range_real(double lo, double hi);
    // A real in [0, 1).
    double unit();

    template <class T> void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(range_int(0, static_cast<int64_t>(i) - 1));
            std::swap(v[i - 1], v[j]);
        }
    }
    // Index of a random element, -1 for an empty list.
    int64_t pick_index(size_t size) {
        return size == 0 ? -1 : range_int(0, static_cast<int64_t>(size) - 1);
    }

private:
    uint64_t s_[4];
    std::optional<uint64_t> fixed_;
};

// The game's shared source.
Random& rng();

} // namespace dl
