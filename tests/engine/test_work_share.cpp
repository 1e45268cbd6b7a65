// The walk shared between threads: every part once, whoever takes it, and
// the cases where it must not share (inside a share, a single part).

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/work_share.h"

TEST(WorkShare, EveryPartIsDoneOnceAndTheCallEndsAfterTheLast) {
    for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(7), size_t(1000)}) {
        SCOPED_TRACE(count);
        // Several shares in a row: a helper that woke late for one must not
        // take parts of the next.
        for (int round = 0; round < 20; ++round) {
            std::vector<std::atomic<int>> done(count);
            dl::share_work(count, [&](size_t i) { done[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(done[i].load(), 1) << "part " << i << ", round " << round;
        }
    }
}

TEST(WorkShare, AShareInsideAShareRunsOnTheThreadThatAsks) {
    std::atomic<bool> elsewhere{false};
    std::atomic<int> inner{0};
    dl::share_work(8, [&](size_t) {
        const std::thread::id asking = std::this_thread::get_id();
        dl::share_work(16, [&](size_t) {
            if (std::this_thread::get_id() != asking) elsewhere = true;
            inner.fetch_add(1);
        });
    });
    EXPECT_EQ(inner.load(), 8 * 16);
    EXPECT_FALSE(elsewhere.load());
}

TEST(WorkShare, AFailedPartIsThrownOnceEveryPartIsDone) {
    std::atomic<int> done{0};
    EXPECT_THROW(dl::share_work(64,
                                [&](size_t i) {
                                    done.fetch_add(1);
                                    if (i % 9 == 4) throw std::runtime_error("part");
                                }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 64);
    // The helpers serve the next share as before.
    std::atomic<int> after{0};
    dl::share_work(64, [&](size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 64);
}

TEST(WorkShare, TwoThreadsAskingAtOnceEachGetTheirWholeShare) {
    std::vector<int> a(500, 0), b(500, 0);
    std::thread other([&] {
        for (int round = 0; round < 50; ++round)
            dl::share_work(b.size(), [&](size_t i) { ++b[i]; });
    });
    for (int round = 0; round < 50; ++round)
        dl::share_work(a.size(), [&](size_t i) { ++a[i]; });
    other.join();
    EXPECT_EQ(std::set<int>(a.begin(), a.end()), std::set<int>{50});
    EXPECT_EQ(std::set<int>(b.begin(), b.end()), std::set<int>{50});
}
