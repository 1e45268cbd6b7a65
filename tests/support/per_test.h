#pragma once
// Data that the tests of one process share because it is slow to make (the
// game's tables), handed to each test as a copy of its own: what one test
// changes in it never reaches the next one, whatever order they run in.

#include <cstdint>
#include <utility>

namespace testing_support {

// The number of tests begun in this process, counted by fresh_state.cpp (0
// before the first one).
uint64_t tests_begun();

// The pristine value, made once, and the copy of the test under way, made
// afresh at the first use in each test.
template <class T> class PerTest {
public:
    explicit PerTest(T pristine) : pristine_(std::move(pristine)) {}

    T& get() {
        if (madeIn_ != tests_begun()) {
            copy_ = pristine_;
            madeIn_ = tests_begun();
        }
        return copy_;
    }
    const T& pristine() const { return pristine_; }

private:
    T pristine_;
    T copy_;
    uint64_t madeIn_ = ~uint64_t{0};
};

} // namespace testing_support
